/*
 * Turns seconds into a fixed-width clock text and back. MmSs peels hours, minutes, seconds and
 * nanoseconds off in turn and pads each; FMmSs cuts the pieces out by position and sums them. Both
 * leave intermediate values in the caller's record.
 */
#include "UCouElec/time_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zorvanel::editor {
namespace {

constexpr double kDayInSeconds = 86400.0;
constexpr double kScreenDivisions = 10.0;

// Appends `value` with at least `digits` digits, zero-padded (the ":%9.9d" and hh parts).
void appendPadded(std::u16string& out, std::int32_t value, int digits) {
  std::array<char, 16> ascii{};
  const auto result = std::to_chars(ascii.data(), ascii.data() + ascii.size(), value);
  const auto length = static_cast<int>(result.ptr - ascii.data());
  for (int i = length; i < digits; ++i) out.push_back(u'0');
  for (const char* c = ascii.data(); c != result.ptr; ++c) out.push_back(static_cast<char16_t>(*c));
}

// The integer in characters [first, first + count) of the text, counted from 0.
std::int64_t pieceValue(TVarDll& v, std::u16string_view text, std::size_t first,
                        std::size_t count) {
  // The test keeps substr from throwing when the text ends before the piece; the missing piece
  // then reads as 0.
  v.s1.assign(first < text.size() ? text.substr(first, count) : std::u16string_view{});
  return digitsValue(v.s1);
}

}  // namespace

std::int64_t digitsValue(std::u16string_view text) {
  // At most 18 digits get through, so the largest result is 10^18 - 1 and the sum cannot overflow.
  if (text.empty() || text.size() > kMostDigits) return 0;
  std::int64_t value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return 0;
    value = value * 10 + (unit - u'0');
  }
  return value;
}

std::u16string MmSs(TVarDll& v, double T2b) {
  // Written as a negated range so that NaN fails it too. With v.Dt = 0.5, 90000 s becomes 5 s.
  if (!(T2b >= 0.0 && T2b < kDayInSeconds)) T2b = kScreenDivisions * v.Dt;
  if (!(T2b >= 0.0 && T2b < kDayInSeconds)) T2b = 0.0;  // a scale that was never set
  v.h1 = static_cast<std::int32_t>(std::trunc(T2b / 3600));
  T2b = T2b - 3600 * v.h1;
  v.M = static_cast<std::int32_t>(std::trunc(T2b / 60));
  T2b = T2b - 60 * v.M;
  v.S = static_cast<std::int32_t>(std::trunc(T2b));
  // For 3661.5 s the parts are 1, 1, 1 and 500000000.
  v.Mi = static_cast<std::int32_t>(std::trunc((T2b - v.S) * 1e9));

  std::u16string text;
  text.reserve(kTimeTextLength);
  appendPadded(text, v.h1, 2);
  text.push_back(u':');
  appendPadded(text, v.M, 2);
  text.push_back(u':');
  appendPadded(text, v.S, 2);
  text.push_back(u':');
  appendPadded(text, v.Mi, 9);
  return text;
}

double FMmSs(TVarDll& v, std::u16string_view Str) {
  v.yd = 3600 * static_cast<double>(pieceValue(v, Str, 0, 2));
  v.yd = v.yd + 60 * static_cast<double>(pieceValue(v, Str, 3, 2));
  v.yd = v.yd + static_cast<double>(pieceValue(v, Str, 6, 2));
  // The nanoseconds go into the result only: 00:01:30:500000000 returns 90.5 and leaves v.yd at
  // 90.
  return v.yd + static_cast<double>(pieceValue(v, Str, 9, 9)) * 1e-9;
}

}  // namespace zorvanel::editor
