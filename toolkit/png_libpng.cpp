// Pictures to PNG with libpng's simplified writer.
#include <png.h>

#include <vector>

#include "toolkit/png.hpp"

namespace zorvanel::toolkit {

bool writePicturePng(const Picture& picture, const std::filesystem::path& file,
                     std::string& error) {
  if (picture.empty()) {
    error = "the picture is empty";
    return false;
  }
  std::vector<unsigned char> rgbRows;
  rgbRows.reserve(picture.pixels.size() * 3);
  for (const Colour c : picture.pixels) {
    rgbRows.push_back(redOf(c));
    rgbRows.push_back(greenOf(c));
    rgbRows.push_back(blueOf(c));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // Encoded in memory first (the size asked, then the bytes), so that the file is written
  // whole or not at all.
  png_alloc_size_t size = 0;
  std::vector<unsigned char> encoded;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgbRows.data(), 0, nullptr) != 0;
  if (ok) {
    encoded.resize(size);
    ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgbRows.data(), 0, nullptr) !=
         0;
  }
  if (!ok) {
    error = std::string("cannot encode the picture as PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  encoded.resize(size);
  return writeEncodedFile(file, encoded, error);
}

}  // namespace zorvanel::toolkit
