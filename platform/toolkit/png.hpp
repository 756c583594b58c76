// PNG files of what a form shows, through the platform's well-kept encoders: libpng
// (pictures) and Cairo (whole windows) on Linux, the Windows Imaging Component on Windows.
#pragma once

#include <filesystem>
#include <string>

#include "platform/toolkit/canvas.hpp"

namespace zorvanel::toolkit {

class Form;

// Writes the picture's exact pixels as an 8-bit RGB PNG. False, with `error` set, when
// the picture is empty or the file cannot be written.
bool writePicturePng(const Picture& picture, const std::filesystem::path& file, std::string& error);

// Whether writeWindowPng can draw windows in this build (Linux only for now).
bool windowPngAvailable();

// Draws the whole form plainly (backgrounds, frames, captions, pictures) and writes it as
// a PNG of its client area. False, with `error` set, when it cannot.
bool writeWindowPng(const Form& form, const std::filesystem::path& file, std::string& error);

}  // namespace zorvanel::toolkit
