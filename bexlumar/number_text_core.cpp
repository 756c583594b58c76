#include "bexlumar/number_text_core.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zorvanel::bexlumar {
namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr bool isBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t';
}
constexpr bool isDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}
constexpr bool isDecimalSeparator(char16_t unit) {
  return unit == u',' || unit == u'.';
}

std::u16string_view trimBlanks(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isInfinityWord(std::u16string_view text) {
  constexpr std::u16string_view kWord = u"inf";
  if (text.size() != kWord.size()) return false;
  for (std::size_t i = 0; i < kWord.size(); ++i) {
    char16_t unit = text[i];
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit != kWord[i]) return false;
  }
  return true;
}

double withSign(bool negative, double magnitude) {
  return negative ? -magnitude : magnitude;
}

// The significant digits of a mantissa, bounded so that reading never allocates. A
// midpoint between two doubles has at most 767 significant digits, so the first 800
// digits, plus one nonzero digit standing for any nonzero digit dropped after them,
// round exactly as the whole text would.
class Significand {
 public:
  static constexpr std::size_t kKeptDigits = 800;

  void push(char16_t digit) {
    if (kept_ == 0 && digit == u'0') {
      ++leadingZeros_;
    } else if (kept_ < kKeptDigits) {
      digits_[kept_++] = static_cast<char>(digit);
    } else if (digit != u'0') {
      droppedNonzero_ = true;
    }
  }
  [[nodiscard]] bool isZero() const { return kept_ == 0; }
  [[nodiscard]] std::size_t leadingZeros() const { return leadingZeros_; }

  // Writes the digits as an integer, the stand-in digit included; returns its length.
  std::size_t copyTo(char* out) const {
    std::copy_n(digits_.begin(), kept_, out);
    if (!droppedNonzero_) return kept_;
    out[kept_] = '1';
    return kept_ + 1;
  }

 private:
  std::array<char, kKeptDigits> digits_{};
  std::size_t kept_ = 0;
  std::size_t leadingZeros_ = 0;
  bool droppedNonzero_ = false;
};

// Any exponent beyond this reads as this: no text is long enough for its digits to
// bring such a value back into the double range.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

// Decimal orders of magnitude outside which the result is an infinity or a zero
// whatever the digits: the value lies in [10^(order-1), 10^order).
constexpr std::int64_t kOverflowOrder = 310;    // 1e309 > DBL_MAX
constexpr std::int64_t kUnderflowOrder = -330;  // 1e-330 < half the smallest subnormal

// Grammar (after the blanks are trimmed):
//   sign? ( digits [sep digits?] | sep digits ) ( (e|E) sign? digits )?   or   sign? "inf"
// sep is a comma or a point; digits are ASCII; "inf" in any case.
double readTrimmed(std::u16string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    negative = text[at] == u'-';
    ++at;
  }
  if (isInfinityWord(text.substr(at))) return withSign(negative, kInfinity);

  Significand significand;
  std::size_t integerDigits = 0;
  std::size_t fractionDigits = 0;
  for (; at < text.size() && isDigit(text[at]); ++at, ++integerDigits) significand.push(text[at]);
  if (at < text.size() && isDecimalSeparator(text[at])) {
    ++at;
    for (; at < text.size() && isDigit(text[at]); ++at, ++fractionDigits) {
      significand.push(text[at]);
    }
  }
  if (integerDigits + fractionDigits == 0) return kNotANumber;

  std::int64_t exponent = 0;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
      negativeExponent = text[at] == u'-';
      ++at;
    }
    const std::size_t firstExponentDigit = at;
    for (; at < text.size() && isDigit(text[at]); ++at) {
      exponent = std::min(exponent * 10 + (text[at] - u'0'), kExponentLimit);
    }
    if (at == firstExponentDigit) return kNotANumber;
    if (negativeExponent) exponent = -exponent;
  }
  if (at != text.size()) return kNotANumber;

  if (significand.isZero()) return withSign(negative, 0.0);
  // value = 0.d1d2d3... x 10^order, d1 being the first nonzero digit.
  const std::int64_t order = static_cast<std::int64_t>(integerDigits) -
                             static_cast<std::int64_t>(significand.leadingZeros()) + exponent;
  if (order > kOverflowOrder) return withSign(negative, kInfinity);
  if (order < kUnderflowOrder) return withSign(negative, 0.0);

  // "ddd...e<n>" for std::from_chars: the kept digits as an integer and its exponent.
  std::array<char, Significand::kKeptDigits + 32> ascii{};
  const std::size_t digits = significand.copyTo(ascii.data());
  char* end = ascii.data() + digits;
  *end++ = 'e';
  end = std::to_chars(end, ascii.data() + ascii.size(), order - static_cast<std::int64_t>(digits))
            .ptr;
  double magnitude = 0.0;
  const auto [parsedTo, error] = std::from_chars(ascii.data(), end, magnitude);
  if (error == std::errc::result_out_of_range) {
    return withSign(negative, order > 0 ? kInfinity : 0.0);
  }
  if (error != std::errc{} || parsedTo != end) return kNotANumber;
  return withSign(negative, magnitude);
}

// Copies an ASCII number text into the buffer with the comma as decimal separator.
std::size_t copyText(std::string_view text, std::span<char16_t> buffer) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    buffer[i] = text[i] == '.' ? u',' : static_cast<char16_t>(text[i]);
  }
  buffer[text.size()] = u'\0';
  return text.size();
}

}  // namespace

double readNumber(std::u16string_view text) {
  return readTrimmed(trimBlanks(text));
}

std::size_t writeNumber(double value, std::span<char16_t> buffer) {
  if (buffer.empty()) return 0;
  const std::size_t longest = buffer.size() - 1;
  if (std::isnan(value)) return longest >= 3 ? copyText("NaN", buffer) : copyText({}, buffer);
  if (std::isinf(value)) {
    return longest >= 4 ? copyText(std::signbit(value) ? "-Inf" : "+Inf", buffer)
                        : copyText({}, buffer);
  }
  std::array<char, 64> ascii{};
  char* const first = ascii.data();
  char* const last = first + ascii.size();
  std::size_t length = static_cast<std::size_t>(std::to_chars(first, last, value).ptr - first);
  if (length <= longest) return copyText({first, length}, buffer);
  // Too little room for the exact text: the most precise rounded one that fits, as long
  // as it still reads back as a finite number (near the top of the range rounding up
  // would give a text beyond it).
  for (int precision = std::numeric_limits<double>::max_digits10; precision >= 1; --precision) {
    const auto written = std::to_chars(first, last, value, std::chars_format::general, precision);
    length = static_cast<std::size_t>(written.ptr - first);
    if (length > longest) continue;
    std::array<char16_t, 64> wide{};
    std::copy(first, written.ptr, wide.begin());
    if (std::isfinite(readNumber({wide.data(), length}))) return copyText({first, length}, buffer);
  }
  return copyText({}, buffer);
}

bool normaliseNumber(std::span<char16_t> buffer) {
  const auto terminator = std::find(buffer.begin(), buffer.end(), u'\0');
  if (terminator == buffer.end()) return true;
  const std::u16string_view text(buffer.data(),
                                 static_cast<std::size_t>(terminator - buffer.begin()));
  if (std::isnan(readNumber(text))) return true;
  const std::u16string_view trimmed = trimBlanks(text);
  const auto offset = static_cast<std::size_t>(trimmed.data() - buffer.data());
  // Moving towards the start, unit by unit, is safe although source and target overlap.
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char16_t unit = buffer[offset + i];
    buffer[i] = unit == u'.' ? u',' : unit;
  }
  buffer[trimmed.size()] = u'\0';
  return false;
}

double strElcToFloat(const char16_t* text) {
  if (text == nullptr) return kNotANumber;
  return readNumber(std::u16string_view(text));
}

bool strToStrElc(char16_t* buffer, std::int32_t capacity) {
  if (buffer == nullptr || capacity < 1) return true;
  return normaliseNumber({buffer, static_cast<std::size_t>(capacity)});
}

void floatToStrElc(double value, char16_t* buffer, std::int32_t capacity) {
  if (buffer == nullptr || capacity < 1) return;
  writeNumber(value, {buffer, static_cast<std::size_t>(capacity)});
}

}  // namespace zorvanel::bexlumar
