// Pictures and the drawing canvas. Pixels are our own 32-bit values, so a picture drawn
// on Linux and on Windows is the same array, bit for bit, and tests compare pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resources/palette.hpp"

namespace zorvanel::toolkit {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point, Point) = default;
};

// A picture: width by height pixels, rows from the top. Empty when released or when a
// load failed.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;  // row after row, width * height values

  // Decodes a 1-, 4- or 8-bit palette BMP file (the library's resources). On failure the
  // picture is left empty and false comes back.
  bool loadBmp(std::span<const unsigned char> file);
  void release();
  [[nodiscard]] bool empty() const { return pixels.empty(); }
  [[nodiscard]] bool contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
  }
  // The pixel at (x, y); kOutside off the picture.
  [[nodiscard]] Colour at(int x, int y) const;
  static constexpr Colour kOutside = 0xFFFFFFFFu;
};

enum class PenStyle : std::uint8_t { Solid, Clear };

struct Pen {
  Colour colour = kBlack;
  PenStyle style = PenStyle::Solid;
  int width = 1;  // lines are one pixel wide whatever this says
};

// Drawing on a picture with a pen, as the Windows canvas does: lineTo draws from the pen
// position to the given point without setting that end point, then moves the pen there;
// a line to the pen position itself sets nothing. Pixels off the picture are clipped.
// The line's pixels are Bresenham's, ties going away from the start, the same on every
// platform.
class Canvas {
 public:
  Picture picture;
  Pen pen;

  bool load(std::span<const unsigned char> bmpFile) { return picture.loadBmp(bmpFile); }
  void release() { picture.release(); }

  void moveTo(int x, int y) { position_ = {x, y}; }
  void lineTo(int x, int y);
  [[nodiscard]] Point penPosition() const { return position_; }

  void setPixel(int x, int y, Colour colour);
  [[nodiscard]] Colour pixel(int x, int y) const { return picture.at(x, y); }
  [[nodiscard]] int width() const { return picture.width; }
  [[nodiscard]] int height() const { return picture.height; }

 private:
  Point position_;
};

}  // namespace zorvanel::toolkit
