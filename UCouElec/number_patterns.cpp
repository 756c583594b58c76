#include "UCouElec/number_patterns.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zorvanel::editor {
namespace {

constexpr int kSignificantDigits = 15;

// A finite, non-zero magnitude rounded to `digits` significant digits (at most 14): first
// taken to 15 significant digits, as the patterns always read a value, then rounded half
// away from zero. `mantissa` has exactly `digits` digits and `exponent` is the decimal
// exponent of its first one; a mantissa that rounds up to one more digit moves the
// exponent up.
struct RoundedDecimal {
  int mantissa = 0;
  int exponent = 0;
};

RoundedDecimal roundedDecimal(double magnitude, int digits) {
  // d.dddddddddddddde[+-]x: 15 significant digits and the decimal exponent.
  std::array<char, 32> ascii{};
  const auto result = std::to_chars(ascii.data(), ascii.data() + ascii.size(), magnitude,
                                    std::chars_format::scientific, kSignificantDigits - 1);
  std::array<int, kSignificantDigits> decimals{};
  const char* c = ascii.data();
  for (int i = 0; i < kSignificantDigits; ++i, ++c) {
    if (*c == '.') ++c;
    decimals[static_cast<std::size_t>(i)] = *c - '0';
  }
  ++c;  // 'e'
  RoundedDecimal rounded;
  std::from_chars(*c == '+' ? c + 1 : c, result.ptr, rounded.exponent);

  int limit = 1;
  for (int i = 0; i < digits; ++i) {
    rounded.mantissa = rounded.mantissa * 10 + decimals[static_cast<std::size_t>(i)];
    limit *= 10;
  }
  if (decimals[static_cast<std::size_t>(digits)] >= 5) ++rounded.mantissa;
  if (rounded.mantissa == limit) {
    rounded.mantissa = limit / 10;
    ++rounded.exponent;
  }
  return rounded;
}

// Appends |value|, with at least `width` digits.
void appendDigits(std::u16string& out, int value, int width) {
  std::array<char, 12> ascii{};
  const auto result = std::to_chars(ascii.data(), ascii.data() + ascii.size(), std::abs(value));
  for (auto length = result.ptr - ascii.data(); length < width; ++length) out.push_back(u'0');
  for (const char* c = ascii.data(); c != result.ptr; ++c) out.push_back(static_cast<char16_t>(*c));
}

// Appends the digits of a mantissa with `point` digits before the separator.
void appendMantissa(std::u16string& out, int mantissa, int digits, int point, char16_t separator) {
  std::u16string units;
  appendDigits(units, mantissa, digits);
  out.append(units, 0, static_cast<std::size_t>(point));
  out.push_back(separator);
  out.append(units, static_cast<std::size_t>(point));
}

}  // namespace

std::u16string readoutText(double value, char16_t decimalSeparator) {
  if (!std::isfinite(value)) return u"0";
  std::u16string out;
  if (value == 0.0) {
    out = u"00";
    out.push_back(decimalSeparator);
    out += u"00e00";
    return out;
  }
  const RoundedDecimal rounded = roundedDecimal(std::fabs(value), 4);
  const int exponent = rounded.exponent - 1;  // two digits before the separator
  if (value < 0) out.push_back(u'-');
  appendMantissa(out, rounded.mantissa, 4, 2, decimalSeparator);
  out.push_back(u'e');
  if (exponent < 0) out.push_back(u'-');
  appendDigits(out, exponent, 2);
  return out;
}

std::optional<std::u16string> coefficientText(double value, char16_t decimalSeparator) {
  constexpr int kLargestExponent = 9;  // the mask has one exponent digit
  if (!std::isfinite(value)) return std::nullopt;
  std::u16string out;
  out.push_back(value < 0 ? u'-' : u'+');
  if (value == 0.0) {
    appendMantissa(out, 0, 5, 1, decimalSeparator);
    out += u"e+0";
    return out;
  }
  const RoundedDecimal rounded = roundedDecimal(std::fabs(value), 5);
  if (std::abs(rounded.exponent) > kLargestExponent) return std::nullopt;
  appendMantissa(out, rounded.mantissa, 5, 1, decimalSeparator);
  out.push_back(u'e');
  out.push_back(rounded.exponent < 0 ? u'-' : u'+');
  appendDigits(out, rounded.exponent, 1);
  return out;
}

}  // namespace zorvanel::editor
