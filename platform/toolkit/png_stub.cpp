/*
 * Both writers fail at once with a fixed error text, touching no file, and windowPngAvailable
 * answers false to match.
 */
#include "platform/toolkit/png.hpp"

namespace zorvanel::toolkit {

bool writePicturePng(const Picture&, const std::filesystem::path&, std::string& error) {
  error = "PNG output is not built yet";
  return false;
}

bool windowPngAvailable() {
  return false;
}

bool writeWindowPng(const Form&, const std::filesystem::path&, std::string& error) {
  error = "window pictures are not built yet";
  return false;
}

}  // namespace zorvanel::toolkit
