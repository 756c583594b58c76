// PNG files of a picture, through the platform's well-kept encoders: libpng on Linux, the
// Windows Imaging Component on Windows. Whole windows: displays/window_png.hpp.
#pragma once

#include <filesystem>
#include <string>

#include "toolkit/canvas.hpp"

namespace zorvanel::toolkit {

// Writes the picture's exact pixels as an 8-bit RGB PNG. False, with `error` set, when
// the picture is empty or the file cannot be written.
bool writePicturePng(const Picture& picture, const std::filesystem::path& file, std::string& error);

}  // namespace zorvanel::toolkit
