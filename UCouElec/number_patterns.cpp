#include "UCouElec/number_patterns.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zorvanel::editor {
namespace {

constexpr int kSignificantDigits = 15;

// Appends |value| with at least two digits.
void appendExponentDigits(std::u16string& out, int value) {
  std::array<char, 8> ascii{};
  const auto result = std::to_chars(ascii.data(), ascii.data() + ascii.size(), std::abs(value));
  if (result.ptr - ascii.data() < 2) out.push_back(u'0');
  for (const char* c = ascii.data(); c != result.ptr; ++c) out.push_back(static_cast<char16_t>(*c));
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
  // d.dddddddddddddde[+-]x: 15 significant digits and the decimal exponent.
  std::array<char, 32> ascii{};
  const auto result = std::to_chars(ascii.data(), ascii.data() + ascii.size(), std::fabs(value),
                                    std::chars_format::scientific, kSignificantDigits - 1);
  std::array<int, kSignificantDigits> digits{};
  const char* c = ascii.data();
  for (int i = 0; i < kSignificantDigits; ++i, ++c) {
    if (*c == '.') ++c;
    digits[static_cast<std::size_t>(i)] = *c - '0';
  }
  ++c;  // 'e'
  int exponent = 0;
  std::from_chars(*c == '+' ? c + 1 : c, result.ptr, exponent);

  // Four digits, half away from zero; 9999.5 becomes 1000 one decade up.
  int mantissa = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  if (digits[4] >= 5) ++mantissa;
  if (mantissa == 10000) {
    mantissa = 1000;
    ++exponent;
  }
  exponent -= 1;  // two digits before the separator

  if (value < 0) out.push_back(u'-');
  out.push_back(static_cast<char16_t>(u'0' + mantissa / 1000));
  out.push_back(static_cast<char16_t>(u'0' + mantissa / 100 % 10));
  out.push_back(decimalSeparator);
  out.push_back(static_cast<char16_t>(u'0' + mantissa / 10 % 10));
  out.push_back(static_cast<char16_t>(u'0' + mantissa % 10));
  out.push_back(u'e');
  if (exponent < 0) out.push_back(u'-');
  appendExponentDigits(out, exponent);
  return out;
}

}  // namespace zorvanel::editor
