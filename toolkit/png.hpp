// PNG files of a picture, through the platform's well-kept encoders: libpng on Linux, the
// Windows Imaging Component on Windows. Whole windows: displays/window_png.hpp.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "toolkit/canvas.hpp"

namespace zorvanel::toolkit {

// Writes the picture's exact pixels as an 8-bit RGB PNG. False, with `error` set, when
// the picture is empty or the file cannot be written.
bool writePicturePng(const Picture& picture, const std::filesystem::path& file, std::string& error);

// Puts an encoded picture in place whole or not at all (platform/atomic_file.hpp): the old
// file stays as it was when the write fails. False, with `error` set, then.
bool writeEncodedFile(const std::filesystem::path& file, std::span<const unsigned char> bytes,
                      std::string& error);

}  // namespace zorvanel::toolkit
