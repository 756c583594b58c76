// PNG files of a whole window, drawn by Cairo as the X11 display draws it (Linux only).
#pragma once

#include <filesystem>
#include <string>

namespace zorvanel::toolkit {

class Form;

// Whether writeWindowPng can draw windows in this build (Linux only for now).
bool windowPngAvailable();

// Draws the whole form plainly (backgrounds, frames, captions, pictures) and writes it as
// a PNG of its client area, at `scale` as a display of that scale shows it. False, with
// `error` set, when it cannot.
bool writeWindowPng(const Form& form, const std::filesystem::path& file, std::string& error,
                    int scale = 1);

}  // namespace zorvanel::toolkit
