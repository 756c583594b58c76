/*
 * Holds decoded pictures as rows of pixels from the top left, and draws points and lines into a
 * canvas's picture. Reads and writes both test the bounds first, so coordinates outside the
 * picture are harmless.
 */
#include "platform/toolkit/canvas.hpp"

#include <cstdlib>

#include "resources/bitmap_decoder.hpp"

namespace zorvanel::toolkit {

bool Picture::loadBmp(std::span<const unsigned char> file) {
  // Emptied first, so a failed decode leaves an empty picture and not the previous one.
  release();
  ZvPosixBitmap* decoded = resources::decodeBitmap(file);
  if (decoded == nullptr) return false;
  width = static_cast<int>(decoded->width);
  height = static_cast<int>(decoded->height);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  pixels.resize(count);
  // The decoder gives 0x00RRGGBB; our pixels are 0x00BBGGRR like every other colour here.
  const std::uint32_t* source = decoded->pixel;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = source[i];
    pixels[i] = rgb(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                    static_cast<std::uint8_t>(p));
  }
  resources::freeBitmap(decoded);
  return true;
}

void Picture::release() {
  width = 0;
  height = 0;
  pixels.clear();
  pixels.shrink_to_fit();
}

Colour Picture::at(int x, int y) const {
  if (!contains(x, y)) return kOutside;
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)];
}

void Canvas::setPixel(int x, int y, Colour colour) {
  if (!picture.contains(x, y)) return;
  picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                 static_cast<std::size_t>(x)] = colour;
}

void Canvas::lineTo(int x, int y) {
  const Point from = position_;
  // The pen moves even when it is clear and draws nothing.
  position_ = {x, y};
  if (pen.style == PenStyle::Clear) return;
  const int dx = std::abs(x - from.x);
  const int dy = -std::abs(y - from.y);
  const int sx = from.x < x ? 1 : -1;
  const int sy = from.y < y ? 1 : -1;
  // Bresenham's line in whole numbers. From (0,0) to (3,1) the error starts at 3 - 1 = 2, and
  // (0,0), (1,0) and (2,1) are set.
  int error = dx + dy;
  int cx = from.x;
  int cy = from.y;
  // The end point itself is never set: a line to the pen position sets nothing.
  while (cx != x || cy != y) {
    setPixel(cx, cy, pen.colour);
    // Taken once before either step: both tests must see the same error, and when both pass the
    // step is diagonal.
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      cx += sx;
    }
    if (doubled <= dx) {
      error += dx;
      cy += sy;
    }
  }
}

}  // namespace zorvanel::toolkit
