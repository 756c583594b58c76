#include "toolkit/displays/display_scale.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zorvanel::toolkit {

namespace {

// The whole number `text` is, with nothing after it; 0 when it is not one.
int wholeNumber(const char* text) {
  if (text == nullptr) return 0;
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [at, error] = std::from_chars(text, end, value);
  return error == std::errc() && at == end ? value : 0;
}

}  // namespace

int x11Scale(const char* xftDpi, const char* gdkScale) {
  if (const int whole = wholeNumber(gdkScale); whole >= 1) return std::min(whole, kLargestScale);
  if (xftDpi == nullptr) return 1;
  char* end = nullptr;
  const double dpi = std::strtod(xftDpi, &end);
  if (end == xftDpi || !std::isfinite(dpi) || dpi <= 0) return 1;
  const double steps = std::floor(dpi / kLayoutDpi + 0.5);
  return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kLargestScale)));
}

int scaledLength(int length, int dpi) {
  const long long product = static_cast<long long>(length) * dpi;
  const long long half = kLayoutDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kLayoutDpi
                                       : -((-product + half) / kLayoutDpi));
}

int layoutPixel(int pixel, int dpi) {
  if (dpi <= 0) return pixel;
  const long long product = static_cast<long long>(pixel) * kLayoutDpi;
  // Towards minus infinity: a pixel left of the origin is outside the layout.
  return static_cast<int>(product >= 0 ? product / dpi : -((-product + dpi - 1) / dpi));
}

}  // namespace zorvanel::toolkit
