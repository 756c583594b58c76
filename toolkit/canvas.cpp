#include "toolkit/canvas.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "resources/bitmap_decoder.hpp"

namespace zorvanel::toolkit {

bool Picture::loadBmp(std::span<const unsigned char> file) {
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

namespace {

// How far outside the picture a line's ends may lie and still be walked pixel by pixel.
// Every line the windows draw stays well inside it; only a hand-made zone sends a pen
// millions of pixels away, and walking there would take seconds a line.
constexpr double kWalkMargin = 4096.0;

// Cuts the line (x0, y0)-(x1, y1) to the box [low, high] on both axes (Liang and Barsky);
// false when no part of it lies inside.
bool clipToBox(double& x0, double& y0, double& x1, double& y1, double lowX, double lowY,
               double highX, double highY) {
  double enter = 0.0;
  double leave = 1.0;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - lowX, highX - x0, y0 - lowY, highY - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > leave) return false;
      if (t > enter) enter = t;
    } else {
      if (t < enter) return false;
      if (t < leave) leave = t;
    }
  }
  x1 = x0 + leave * dx;
  y1 = y0 + leave * dy;
  x0 = x0 + enter * dx;
  y0 = y0 + enter * dy;
  return true;
}

}  // namespace

void Canvas::lineTo(int x, int y) {
  const Point from = position_;
  position_ = {x, y};
  if (pen.style == PenStyle::Clear) return;
  // 64 bits: the ends may lie anywhere in the 32-bit plane.
  std::int64_t startX = from.x;
  std::int64_t startY = from.y;
  std::int64_t endX = x;
  std::int64_t endY = y;
  bool endInside = true;
  const double lowX = -kWalkMargin;
  const double lowY = -kWalkMargin;
  const double highX = picture.width + kWalkMargin;
  const double highY = picture.height + kWalkMargin;
  const auto outside = [&](std::int64_t px, std::int64_t py) {
    return static_cast<double>(px) < lowX || static_cast<double>(px) > highX ||
           static_cast<double>(py) < lowY || static_cast<double>(py) > highY;
  };
  if (outside(startX, startY) || outside(endX, endY)) {
    // A far end: walk only the part near the picture. Its pixels on the picture may
    // differ by one from the full walk's; a line through the picture stays one.
    double x0 = static_cast<double>(startX);
    double y0 = static_cast<double>(startY);
    double x1 = static_cast<double>(endX);
    double y1 = static_cast<double>(endY);
    if (!clipToBox(x0, y0, x1, y1, lowX, lowY, highX, highY)) return;
    endInside = !outside(endX, endY);
    startX = static_cast<std::int64_t>(std::nearbyint(x0));
    startY = static_cast<std::int64_t>(std::nearbyint(y0));
    if (!endInside) {
      endX = static_cast<std::int64_t>(std::nearbyint(x1));
      endY = static_cast<std::int64_t>(std::nearbyint(y1));
    }
  }
  const std::int64_t dx = std::abs(endX - startX);
  const std::int64_t dy = -std::abs(endY - startY);
  const std::int64_t sx = startX < endX ? 1 : -1;
  const std::int64_t sy = startY < endY ? 1 : -1;
  std::int64_t error = dx + dy;
  std::int64_t cx = startX;
  std::int64_t cy = startY;
  // The end point itself is never set: a line to the pen position sets nothing.
  while (cx != endX || cy != endY) {
    setPixel(static_cast<int>(cx), static_cast<int>(cy), pen.colour);
    const std::int64_t doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      cx += sx;
    }
    if (doubled <= dx) {
      error += dx;
      cy += sy;
    }
  }
  // A line cut short before its real end sets the last pixel of the part walked too.
  if (!endInside) setPixel(static_cast<int>(cx), static_cast<int>(cy), pen.colour);
}

}  // namespace zorvanel::toolkit
