/*
 * Works out where an axis puts its ticks and which SI prefix its labels take, choosing a round
 * spacing near the requested density and keeping the ticks inside the range.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "plot.hpp"

namespace zorvanel::hosttool {

// `high` must be above `low`, as the range's logarithm is taken. For 0 to 0.02 and 10 wanted: raw
// 0.002, spacing 0.002, 11 ticks, exponent -3, prefix "m".
AxisTicks axisTicks(double low, double high, int wanted) {
  const double range = high - low;
  const double raw = range / std::max(wanted, 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double normal = raw / magnitude;
  const double spacing = (normal < 1.5   ? 1.0
                          : normal < 3.5 ? 2.0
                          : normal < 7.5 ? 5.0
                                         : 10.0) *
                         magnitude;
  // The 1e-9 slack keeps a tick that rounding left a hair outside either end.
  const double first = std::ceil(low / spacing - 1e-9) * spacing;
  const int count = static_cast<int>(std::floor((high - first) / spacing + 1e-9)) + 1;

  struct Prefix {
    int exponent;
    const char* text;
  };
  static constexpr std::array<Prefix, 9> kPrefixes{{{-12, "p"},
                                                    {-9, "n"},
                                                    {-6, "\u00B5"},
                                                    {-3, "m"},
                                                    {0, ""},
                                                    {3, "k"},
                                                    {6, "M"},
                                                    {9, "G"},
                                                    {12, "T"}}};
  const double largest = std::max(std::fabs(low), std::fabs(high));
  // Floor, not truncation, so 0.02 gets -3 and not 0; the clamp keeps the lookup below from
  // missing.
  int exponent = largest > 0 ? static_cast<int>(std::floor(std::log10(largest) / 3)) * 3 : 0;
  exponent = std::clamp(exponent, -12, 12);
  const auto prefix = std::find_if(kPrefixes.begin(), kPrefixes.end(),
                                   [&](const Prefix& p) { return p.exponent == exponent; });
  return {first, spacing, count, exponent, prefix->text};
}

}  // namespace zorvanel::hosttool
