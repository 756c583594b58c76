// The rotary dial as every display draws it and reads the pointer on it: positions sweep
// 270 degrees clockwise from the lower left (0) to the lower right (100), the gap at the
// bottom; the pointer is a triangle from near the centre to near the rim.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "toolkit/canvas.hpp"
#include "toolkit/controls.hpp"

namespace zorvanel::toolkit {

// The pointer's direction in radians, screen coordinates (y down, clockwise).
[[nodiscard]] inline double dialAngle(int position) {
  return std::numbers::pi * (0.75 + 1.5 * position / Dial::kMaximum);
}

// The position the pointer points at from the centre to (dx, dy); a point in the gap at
// the bottom gives the nearer end.
[[nodiscard]] inline int dialPositionAt(double dx, double dy) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  constexpr double kSweep = 1.5 * std::numbers::pi;
  if (dx == 0.0 && dy == 0.0) return Dial::kMinimum;
  double from = std::atan2(dy, dx) - 0.75 * std::numbers::pi;
  while (from < 0.0) from += kTurn;
  while (from >= kTurn) from -= kTurn;
  if (from > kSweep) return from < (kSweep + kTurn) / 2.0 ? Dial::kMaximum : Dial::kMinimum;
  const long position = std::lround(from / kSweep * Dial::kMaximum);
  return std::clamp(static_cast<int>(position), Dial::kMinimum, Dial::kMaximum);
}

// The face (the circle's bounding box) and the pointer of a dial `width` by `height` at
// `position`, in its own pixels.
struct DialFace {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::array<Point, 3> pointer{};
};

[[nodiscard]] inline DialFace dialFace(int width, int height, int position) {
  const double radius = std::min(width, height) / 2.0 - 1.0;
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  const double angle = dialAngle(position);
  const auto at = [&](double fraction, double turn) {
    return Point{static_cast<int>(std::lround(cx + radius * fraction * std::cos(angle + turn))),
                 static_cast<int>(std::lround(cy + radius * fraction * std::sin(angle + turn)))};
  };
  DialFace face;
  face.left = static_cast<int>(std::lround(cx - radius));
  face.top = static_cast<int>(std::lround(cy - radius));
  face.right = static_cast<int>(std::lround(cx + radius)) + 1;
  face.bottom = static_cast<int>(std::lround(cy + radius)) + 1;
  face.pointer = {at(0.9, 0.0), at(0.3, 0.5), at(0.3, -0.5)};
  return face;
}

}  // namespace zorvanel::toolkit
