#include "toolkit/displays/window_png.hpp"

namespace zorvanel::toolkit {

// Whole windows are drawn by Cairo, which the Windows build does not carry.
bool windowPngAvailable() {
  return false;
}

bool writeWindowPng(const Form&, const std::filesystem::path&, std::string& error, int) {
  error = "window pictures are made on Linux only";
  return false;
}

}  // namespace zorvanel::toolkit
