#include "csv_row.hpp"

#include <array>
#include <cmath>

namespace zorvanel::hosttool {

namespace {

constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// 10^X for X = -4 to 11: where each decimal exponent begins (near enough: the digits
// below are checked).
constexpr std::array<double, 16> kLowerBounds{1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2,  1e3,
                                              1e4,  1e5,  1e6,  1e7,  1e8, 1e9, 1e10, 1e11};

char* slow(char* out, char* end, double t) {
  return std::to_chars(out, end, t, std::chars_format::general, 12).ptr;
}

}  // namespace

char* writeTime12(char* out, char* end, double t) {
  if (t == 0) return slow(out, end, t);  // "0" and "-0"
  const double magnitude = std::fabs(t);
  if (!(magnitude >= 1e-4 && magnitude < 1e11)) return slow(out, end, t);
  // The decimal exponent X of the magnitude, from 1e-4 (X = -4) to below 1e11 (X = 10):
  // the range where %.12g writes fixed notation.
  int exponent = -4;
  while (exponent < 10 && magnitude >= kLowerBounds[static_cast<std::size_t>(exponent + 5)])
    ++exponent;
  // The 12 significant digits: 10^(11 - X) is an exact double, so the product is within
  // half an ulp (below 2^-13 for values under 2^40) of the exact scaled value.
  const double scaled = magnitude * kPowers[static_cast<std::size_t>(11 - exponent)];
  // Near a power of ten the exponent may be off by one, near a half the rounding unsure:
  // both left to to_chars.
  if (!(scaled >= 1e11 * (1 + 1e-9) && scaled < 1e12 * (1 - 1e-9))) return slow(out, end, t);
  auto digits = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(digits);
  if (std::fabs(fraction - 0.5) < 1e-3) return slow(out, end, t);
  if (fraction > 0.5) ++digits;
  if (digits >= 1'000'000'000'000) return slow(out, end, t);
  char text[12];
  for (int i = 11; i >= 0; --i) {
    text[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  int last = 11;  // the last digit written: trailing zeros after the point go
  char* at = out;
  if (t < 0) *at++ = '-';
  if (exponent >= 0) {
    const int whole = exponent + 1;
    while (last >= whole && text[last] == '0') --last;
    for (int i = 0; i < whole; ++i) *at++ = text[i];
    if (last >= whole) {
      *at++ = '.';
      for (int i = whole; i <= last; ++i) *at++ = text[i];
    }
  } else {
    while (text[last] == '0') --last;
    *at++ = '0';
    *at++ = '.';
    for (int i = 1; i < -exponent; ++i) *at++ = '0';
    for (int i = 0; i <= last; ++i) *at++ = text[i];
  }
  return at;
}

}  // namespace zorvanel::hosttool
