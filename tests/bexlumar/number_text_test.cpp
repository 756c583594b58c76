/*
 * Checks the number-text core directly, without the module: readNumber and writeNumber,
 * normaliseNumber, and the pointer-and-capacity functions built for the exports. Reading is
 * compared bit for bit against known doubles, including exact midpoints produced by a small
 * decimal arithmetic written here. Writing is checked for its text, then by reading it back over
 * chosen and random values. The capacity and normalising tests place text in a GuardedBuffer,
 * whose extra units reveal any write past the stated capacity.
 */
#include "bexlumar/number_text_core.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zorvanel::bexlumar {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest subnormal, 2^-1074, about 4.94e-324.
constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();

// Turns each char into one unit, which is right for ASCII and not for multi-byte text.
std::u16string widen(std::string_view text) {
  return {text.begin(), text.end()};
}

// The pieces one after the other, each appended: `literal + std::u16string&&` inserts at
// the front of the temporary, where GCC 12 at -O3 reports a memcpy overlap that cannot
// happen (-Wrestrict).
std::u16string joined(std::initializer_list<std::u16string_view> pieces) {
  std::u16string text;
  for (const std::u16string_view piece : pieces) text += piece;
  return text;
}

// For failure messages: ASCII as is, other units as \uXXXX.
std::string shown(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\u";
      // Shifts of 12, 8, 4 and 0 print the four hex digits from the highest down.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    }
  }
  return out;
}

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
std::uint64_t bitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// The exact decimal digits of mantissa x 2^exponent, as "<digits>e<power of ten>".
// 2^-n = 5^n x 10^-n, so a negative exponent multiplies by 5, a positive one by 2.
struct ExactDecimal {
  std::string digits;
  // The value is the digits, read as a whole number, times ten to this power: "15" with -1 is 1.5.
  long long power = 0;
};
// Does schoolbook multiplication on decimal digits, so no rounding can enter. For 3 and -1 the
// digit 3 is multiplied by 5 once, giving "15" with power -1, which is 3/2. The mantissa must not
// be 0, or there would be no digits at all.
ExactDecimal exactDecimal(std::uint64_t mantissa, int exponent) {
  std::vector<int> reversed;  // least significant digit first
  for (; mantissa != 0; mantissa /= 10) reversed.push_back(static_cast<int>(mantissa % 10));
  const int factor = exponent < 0 ? 5 : 2;
  for (int step = 0; step < std::abs(exponent); ++step) {
    int carry = 0;
    for (int& digit : reversed) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    // The carry is at most 4 (9 x 5 + 4 = 49), so one more digit is enough.
    if (carry != 0) reversed.push_back(carry);
  }
  ExactDecimal result;
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
    result.digits += static_cast<char>('0' + *it);
  }
  result.power = exponent < 0 ? exponent : 0;
  return result;
}
std::u16string textOf(const ExactDecimal& number) {
  return widen(number.digits + "e" + std::to_string(number.power));
}
// The same number with more digits after its last one (a tiny bit more, or less after
// lowering the last digit first).
ExactDecimal followedBy(ExactDecimal number, const std::string& tail) {
  // Each appended digit lowers the power by one, so the existing digits keep their weight: "15"
  // and -1 followed by "01" is "1501" and -3, or 1.501.
  number.digits += tail;
  number.power -= static_cast<long long>(tail.size());
  return number;
}
// Subtracts one from the digits with a borrow: trailing zeros turn into nines and the digit before
// them drops, so 150 becomes 149. The digits must contain a nonzero one, or the loop would run off
// the front. Followed by a run of nines, the result lies just below the original number.
ExactDecimal lastDigitLowered(ExactDecimal number) {
  auto it = number.digits.rbegin();
  while (*it == '0') *it++ = '9';
  --*it;
  return number;
}

// ---- Reading ------------------------------------------------------------------------

struct AcceptedText {
  const char16_t* text;
  double value;
};

// The masked fields' texts ("#9,9999e#9", unfilled positions read as 0, and the
// "+0,0000e+0" form), free texts, both separators, blanks around, the range limits.
const AcceptedText kAccepted[] = {
    {u"+1,2500e-3", 1.25e-3},
    {u"+0,0000e+0", 0.0},
    {u"-0,0000e+0", -0.0},
    {u"-2,5000e-4", -2.5e-4},
    {u"01,2500e03", 1250.0},
    {u"-9,9999e-9", -9.9999e-9},
    {u"+1,5000e+0", 1.5},
    {u"0", 0.0},
    {u"12", 12.0},
    {u"1,5", 1.5},
    {u"-3e-2", -3e-2},
    {u"1.5", 1.5},
    {u" 2,0 ", 2.0},
    {u"\t 7 \t", 7.0},
    {u".5", 0.5},
    {u",5", 0.5},
    {u"5.", 5.0},
    {u"5,", 5.0},
    {u"-,25", -0.25},
    {u"+.25", 0.25},
    {u"1E3", 1000.0},
    {u"1e+3", 1000.0},
    {u"0,1", 0.1},
    {u"0000012", 12.0},
    {u"0,00012e4", 1.2},
    {u"1,7976931348623157e308", DBL_MAX},
    {u"2,2250738585072014e-308", DBL_MIN},
    {u"4,9406564584124654e-324", kTrueMin},
    {u"2,4703282292062328e-324", kTrueMin},  // just above half the smallest subnormal
    {u"2,4703282292062327e-324", 0.0},       // just below
    {u"1,7976931348623159e308", kInf},       // past the midpoint to 2^1024
    {u"1e999", kInf},
    {u"-1e999", -kInf},
    {u"1e-999", 0.0},
    {u"-1e-999", -0.0},
    {u"1e99999999999999999999999999", kInf},
    {u"0e99999999999999999999999999", 0.0},
    {u"1e-99999999999999999999999999", 0.0},
    {u"+Inf", kInf},
    {u"-Inf", -kInf},
    {u"inf", kInf},
    {u" INF ", kInf},
};

TEST(NumberReading, AcceptedTextsGiveTheirExactValue) {
  for (const auto& [text, value] : kAccepted) {
    // The comparison of bits makes the sign of zero count, as in "-0,0000e+0" and "-1e-999".
    EXPECT_EQ(bitsOf(readNumber(text)), bitsOf(value))
        << shown(text) << " read as " << readNumber(text) << ", expected " << value;
  }
}

const char16_t* const kRefused[] = {
    u"",         u"   ",    u"\t",     u"abc",     u"1,2,3", u"1.2.3", u"1,2.3",
    u"1e",       u"1e+",    u"1e-",    u"e5",      u",e5",   u"--1",   u"+-1",
    u"-+1",      u"+",      u"-",      u",",       u".",     u"1 2",   u"+ 1",
    u"1 e3",     u"1e 3",   u"1e3,5",  u"1e3.",    u"1e5e5", u"NaN",   u"nan",
    u"Infinity", u"inf5",   u"+-Inf",  u"0x10",    u"1_000", u"\n1",   u"1\n",
    u"1\u00A0",  u"\uFF11", u"\u0661", u"\u22121", u"12a",   u"1,5 0", u"1,,5",
};

TEST(NumberReading, RefusedTextsGiveNaN) {
  for (const char16_t* text : kRefused) {
    EXPECT_TRUE(std::isnan(readNumber(text))) << shown(text) << " read as " << readNumber(text);
  }
}

TEST(NumberReading, NullTextIsNotANumber) {
  EXPECT_TRUE(std::isnan(strElcToFloat(nullptr)));
}

TEST(NumberReading, StopsAtTheTerminatingZero) {
  // The x behind the zero would make the text invalid, so 42 shows that reading ended at the first
  // zero.
  const char16_t units[] = {u'4', u'2', u'\0', u'x', u'\0'};
  EXPECT_EQ(strElcToFloat(units), 42.0);
}

// Texts with more digits than are kept: exact midpoints between neighbouring doubles
// round to even, and one nonzero digit far behind them decides the other way.
TEST(NumberReading, LongTextsRoundCorrectly) {
  const double one = 1.0;
  const double oneUp = std::nextafter(1.0, 2.0);
  const double oneUpUp = std::nextafter(oneUp, 2.0);
  // A nonzero digit a thousand places on still has to break a tie, so digits that are dropped
  // cannot simply be ignored.
  const std::string farBehind = std::string(1000, '0') + "1";
  const std::string nines(1000, '9');

  // This is 1 + 2^-53, halfway between 1 and the next double. The tie goes to the even neighbour,
  // 1.
  const ExactDecimal aboveOne = exactDecimal((std::uint64_t{1} << 53) + 1, -53);
  // This is 1 + 3 x 2^-53, halfway between the next two doubles. Here the even neighbour is the
  // upper one, so the two ties round in opposite directions.
  const ExactDecimal belowOneUpUp = exactDecimal((std::uint64_t{1} << 53) + 3, -53);
  // Half the smallest subnormal ties with zero and rounds to zero.
  const ExactDecimal halfTrueMin = exactDecimal(1, -1075);  // 752 significant digits
  const ExactDecimal threeHalvesTrueMin = exactDecimal(3, -1075);
  // This is 2^1024 - 2^970, halfway between DBL_MAX and 2^1024. The tie goes up and so reads as
  // infinite; anything below it reads as DBL_MAX.
  const ExactDecimal aboveMax = exactDecimal((std::uint64_t{1} << 54) - 1, 970);

  // The rows with long runs of zeros check the bookkeeping of the power of ten: 400 zeros after
  // the comma and then "1e401" make exactly 1. Zeros in front must not use up the digits that are
  // kept.
  const struct {
    std::u16string text;
    double value;
  } cases[] = {
      {u"0,1000000000000000055511151231257827021181583404541015625", 0.1},
      {textOf(aboveOne), one},
      {textOf(followedBy(aboveOne, farBehind)), oneUp},
      {textOf(belowOneUpUp), oneUpUp},
      {textOf(followedBy(lastDigitLowered(belowOneUpUp), nines)), oneUp},
      {textOf(halfTrueMin), 0.0},
      {textOf(followedBy(halfTrueMin, farBehind)), kTrueMin},
      {joined({u"-", textOf(followedBy(halfTrueMin, farBehind))}), -kTrueMin},
      {textOf(threeHalvesTrueMin), 2 * kTrueMin},
      {textOf(followedBy(lastDigitLowered(threeHalvesTrueMin), nines)), kTrueMin},
      {textOf(aboveMax), kInf},
      {textOf(followedBy(lastDigitLowered(aboveMax), nines)), DBL_MAX},
      {joined({u"0,", widen(std::string(400, '0')), u"1e401"}), 1.0},
      {joined({u"1", widen(std::string(400, '0')), u"e-400"}), 1.0},
      {joined({widen(std::string(20000, '0')), u",5"}), 0.5},
      {joined({u"0,", widen(std::string(20000, '0')), u"5e20001"}), 5.0},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(bitsOf(readNumber(text)), bitsOf(value))
        << shown(text.substr(0, 80)) << "... (" << text.size() << " units) read as "
        << readNumber(text) << ", expected " << value;
  }
}

// ---- Writing ------------------------------------------------------------------------

std::u16string written(double value, std::size_t capacity = kExactTextCapacity) {
  std::vector<char16_t> buffer(capacity, u'#');
  const std::size_t length = writeNumber(value, buffer);
  return {buffer.data(), length};
}

// The shorter of plain and exponent form is written, and plain wins a tie: -0,00025 and -2,5e-04
// both take eight units. The exponent has a sign and at least two digits, hence "1e-07".
TEST(NumberWriting, UsesTheDecimalCommaAndTheShortestText) {
  const struct {
    double value;
    const char16_t* text;
  } cases[] = {
      {1.5, u"1,5"},
      {0.0, u"0"},
      {-0.0, u"-0"},
      {0.1, u"0,1"},
      {100.0, u"100"},
      {1e15, u"1e+15"},
      {1e-7, u"1e-07"},
      {-2.5e-4, u"-0,00025"},
      {123456789012345680.0, u"123456789012345680"},
      {DBL_MAX, u"1,7976931348623157e+308"},
      {-DBL_MIN, u"-2,2250738585072014e-308"},  // the longest text: 24 units
      {kTrueMin, u"5e-324"},
      {kNaN, u"NaN"},
      {kInf, u"+Inf"},
      {-kInf, u"-Inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(written(value), text) << value;
}

TEST(NumberWriting, InfinitiesAndNaNReadBack) {
  EXPECT_EQ(readNumber(written(kInf)), kInf);
  EXPECT_EQ(readNumber(written(-kInf)), -kInf);
  EXPECT_TRUE(std::isnan(readNumber(written(kNaN))));
}

// Every finite double comes back bit for bit, and its text is already in normal form.
void expectRoundTrip(double value) {
  const std::u16string text = written(value);
  ASSERT_FALSE(text.empty()) << value;
  EXPECT_EQ(text.find(u'.'), std::u16string::npos) << shown(text);
  EXPECT_EQ(bitsOf(readNumber(text)), bitsOf(value)) << shown(text);
  // normaliseNumber needs a terminator inside the units it is given, so one is added, and it
  // belongs to the comparison below. A result of false means accepted.
  std::u16string normal = text + u'\0';
  EXPECT_FALSE(normaliseNumber(normal)) << shown(text);
  EXPECT_EQ(normal, text + u'\0');
}

TEST(NumberWriting, RoundTripOfChosenValues) {
  const double values[] = {0.0,
                           -0.0,
                           kTrueMin,
                           -kTrueMin,
                           2 * kTrueMin,
                           DBL_MIN - kTrueMin,  // the largest subnormal
                           DBL_MIN,
                           -DBL_MIN,
                           std::nextafter(DBL_MIN, 1.0),
                           DBL_MAX,
                           -DBL_MAX,
                           std::nextafter(DBL_MAX, 0.0),
                           1.0,
                           std::nextafter(1.0, 2.0),
                           std::nextafter(1.0, 0.0),
                           0.1,
                           1.0 / 3.0,
                           9007199254740992.0,
                           9007199254740994.0,
                           123456789012345680.0,
                           1e22,
                           1e23,
                           5e-324,
                           1e15,
                           -2.5e-4,
                           299792458.0,
                           6.02214076e23,
                           1.602176634e-19};
  for (const double value : values) expectRoundTrip(value);
}

TEST(NumberWriting, RoundTripOfRandomDoubles) {
  // The standard fixes this generator's output, so the seed gives the same values on each run and
  // a failure can be repeated.
  std::mt19937_64 random(20240611);
  int finite = 0;
  while (finite < 200000) {
    const double value = std::bit_cast<double>(random());
    // Random bits with all exponent bits set are infinities or NaN, about one in 2048. They are
    // skipped and not counted.
    if (!std::isfinite(value)) continue;
    ++finite;
    expectRoundTrip(value);
    // An ASSERT in expectRoundTrip leaves that helper and not this loop; without this check one
    // fault could print thousands of failures.
    if (HasFailure()) return;
  }
}

TEST(NumberWriting, RoundTripOfRandomSubnormals) {
  std::mt19937_64 random(77);
  // Keeps the sign and the 52 fraction bits and clears the exponent, which yields subnormals and,
  // in principle, zero. The test above meets them only about once in 2048 values.
  constexpr std::uint64_t kSignAndFraction = 0x800F'FFFF'FFFF'FFFFu;
  for (int i = 0; i < 20000 && !HasFailure(); ++i) {
    expectRoundTrip(std::bit_cast<double>(random() & kSignAndFraction));
  }
}

// ---- Capacity -----------------------------------------------------------------------

// A buffer of `capacity` units followed by guard units that nothing may touch.
class GuardedBuffer {
 public:
  // A value that does not occur in a number text, so any write into the guard shows.
  static constexpr char16_t kUntouched = u'\xABCD';
  static constexpr std::size_t kGuard = 8;

  explicit GuardedBuffer(std::size_t capacity)
      : capacity_(capacity), units_(capacity + kGuard, kUntouched) {}
  // The content may be longer than the capacity and spill into the guard, up to kGuard units. One
  // test uses this to put the terminator just outside.
  explicit GuardedBuffer(std::u16string_view content, std::size_t capacity)
      : GuardedBuffer(capacity) {
    std::copy(content.begin(), content.end(), units_.begin());
  }

  [[nodiscard]] char16_t* data() { return units_.data(); }
  [[nodiscard]] std::int32_t capacity() const { return static_cast<std::int32_t>(capacity_); }
  [[nodiscard]] const std::vector<char16_t>& units() const { return units_; }
  [[nodiscard]] bool guardIntact() const {
    return std::all_of(units_.begin() + static_cast<std::ptrdiff_t>(capacity_), units_.end(),
                       [](char16_t unit) { return unit == kUntouched; });
  }
  // Whether a zero lies inside the capacity; text() reads up to it.
  [[nodiscard]] bool terminated() const {
    return std::find(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(capacity_),
                     u'\0') != units_.begin() + static_cast<std::ptrdiff_t>(capacity_);
  }
  // Stops at the first zero wherever it lies, so check terminated() first; without a zero it would
  // read past the vector.
  [[nodiscard]] std::u16string text() const { return std::u16string(units_.data()); }

 private:
  std::size_t capacity_;
  std::vector<char16_t> units_;
};

TEST(NumberWriting, TooSmallACapacityRoundsToWhatFits) {
  const struct {
    double value;
    // Counts the terminating zero: 1234.56 takes seven units and needs 8. With 7 it is rounded to
    // "1234,6", with 5 to "1235", and with 4 no text of the right size fits, so the result is
    // empty.
    std::size_t capacity;
    const char16_t* text;
  } cases[] = {
      {DBL_MAX, 24, u"1,7976931348623157e+308"},
      // Rounded up to 16, 15 or fewer than 6 digits, DBL_MAX would read back infinite.
      {DBL_MAX, 23, u"1,7976931348623e+308"},
      {DBL_MAX, 20, u"1,797693134862e+308"},
      {DBL_MAX, 13, u"1,79769e+308"},
      {DBL_MAX, 12, u""},
      {-DBL_MAX, 14, u"-1,79769e+308"},
      {1.5e308, 9, u"1,5e+308"},
      {1.5e308, 8, u""},  // not "2e+308"
      {1234.56, 8, u"1234,56"},
      {1234.56, 7, u"1234,6"},
      {1234.56, 5, u"1235"},
      {1234.56, 4, u""},
      {0.1234567890123, 7, u"0,1235"},
      {0.1234567890123, 6, u"0,123"},
      {0.1234567890123, 3, u""},
      {123456789012345680.0, 19, u"123456789012345680"},
      {123456789012345680.0, 18, u"1,23456789012e+17"},
      {kTrueMin, 7, u"5e-324"},
      {kTrueMin, 6, u""},
      {-0.0, 3, u"-0"},
      {-0.0, 2, u""},
      {kNaN, 4, u"NaN"},
      {kNaN, 3, u""},
      {-kInf, 5, u"-Inf"},
      {-kInf, 4, u""},
      {7.0, 1, u""},
  };
  for (const auto& [value, capacity, text] : cases) {
    GuardedBuffer buffer(capacity);
    floatToStrElc(value, buffer.data(), buffer.capacity());
    EXPECT_TRUE(buffer.guardIntact()) << value << " capacity " << capacity;
    // Fatal on purpose, since text() on the next line needs the zero.
    ASSERT_TRUE(buffer.terminated()) << value << " capacity " << capacity;
    EXPECT_EQ(buffer.text(), text) << value << " capacity " << capacity;
  }
}

// For every capacity: nothing past it, a zero inside it, and a text never less precise
// than with a smaller capacity; the exact text as soon as it fits.
TEST(NumberWriting, EveryCapacityStaysInsideAndGainsPrecision) {
  const double values[] = {DBL_MAX, -kTrueMin, 0.1,  -1234.56789, 123456789012345680.0,
                           -0.0,    1e-7,      kInf, kNaN};
  for (const double value : values) {
    const std::u16string exact = written(value);
    // Starts at infinity so that the first text that is not empty passes, whatever its error.
    double previousError = kInf;
    for (std::size_t capacity = 1; capacity <= 30; ++capacity) {
      GuardedBuffer buffer(capacity);
      floatToStrElc(value, buffer.data(), buffer.capacity());
      ASSERT_TRUE(buffer.guardIntact()) << value << " capacity " << capacity;
      ASSERT_TRUE(buffer.terminated()) << value << " capacity " << capacity;
      const std::u16string text = buffer.text();
      // Strictly greater, because the terminator needs one unit beyond the text.
      if (capacity > exact.size()) {
        EXPECT_EQ(text, exact) << value << " capacity " << capacity;
      } else if (!text.empty() && std::isfinite(value)) {
        const double error = std::abs(readNumber(text) - value);
        EXPECT_LE(error, previousError) << shown(text) << " capacity " << capacity;
        // Rounding may cost precision but not magnitude; a lost digit before the comma or a wrong
        // exponent would exceed half the value.
        EXPECT_LE(error, 0.5 * std::abs(value)) << shown(text);
        previousError = error;
      }
    }
  }
}

TEST(NumberWriting, NoCapacityOrNoBufferWritesNothing) {
  // Negative capacities matter because a conversion to an unsigned size would turn them into huge
  // ones. The buffer has capacity 0, so all its units are guard.
  for (const std::int32_t capacity : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    GuardedBuffer buffer(0);
    floatToStrElc(1.5, buffer.data(), capacity);
    EXPECT_TRUE(buffer.guardIntact()) << capacity;
  }
  floatToStrElc(1.5, nullptr, 5000);  // must simply return
}

// ---- Normalising in place -----------------------------------------------------------

TEST(NumberNormalising, AcceptedTextsAreTrimmedAndGetTheComma) {
  const struct {
    const char16_t* text;
    const char16_t* normal;
  } cases[] = {
      {u" 1.5 ", u"1,5"},   {u"\t+1,2500e-3  ", u"+1,2500e-3"},
      {u"-.5", u"-,5"},     {u"1.5E3", u"1,5E3"},
      {u"0", u"0"},         {u"12", u"12"},
      {u"5.", u"5,"},       {u"1e999", u"1e999"},
      {u"  -Inf", u"-Inf"},
  };
  for (const auto& [text, normal] : cases) {
    const std::u16string_view original(text);
    // The tightest capacity, text plus terminator, proves that normalising needs no spare room;
    // 5000 is the size of the library's work buffers.
    for (const std::size_t capacity : {original.size() + 1, std::size_t{5000}}) {
      GuardedBuffer buffer(std::u16string(original) + u'\0', capacity);
      EXPECT_FALSE(strToStrElc(buffer.data(), buffer.capacity())) << shown(text);
      EXPECT_TRUE(buffer.guardIntact()) << shown(text);
      EXPECT_EQ(buffer.text(), normal) << shown(text);
      // Trimming and changing the separator must not change the number.
      EXPECT_EQ(bitsOf(readNumber(buffer.text())), bitsOf(readNumber(original))) << shown(text);
    }
  }
}

TEST(NumberNormalising, RefusedTextsLeaveTheBufferAsItWas) {
  for (const char16_t* text : kRefused) {
    // The units behind the terminator are part of the comparison too, so a refusal that had
    // already shifted or trimmed the text would be caught.
    GuardedBuffer buffer(std::u16string(text) + u'\0' + u"rest", 5000);
    const std::vector<char16_t> before = buffer.units();
    EXPECT_TRUE(strToStrElc(buffer.data(), buffer.capacity())) << shown(text);
    EXPECT_EQ(buffer.units(), before) << shown(text);
  }
}

// The zero just past the capacity must not be seen: the text has no end inside it.
TEST(NumberNormalising, TextWithoutZeroInsideTheCapacityIsRefused) {
  // The length is given explicitly because a view made from the pointer alone would end at the
  // zero. Capacity 4 puts that zero in the first guard unit, and capacity 5 below takes it in, so
  // a single unit decides between refusal and "123".
  GuardedBuffer tooShort(std::u16string_view(u" 123\0", 5), 4);
  const std::vector<char16_t> before = tooShort.units();
  EXPECT_TRUE(strToStrElc(tooShort.data(), tooShort.capacity()));
  EXPECT_EQ(tooShort.units(), before);

  GuardedBuffer justRight(std::u16string_view(u" 123\0", 5), 5);
  EXPECT_FALSE(strToStrElc(justRight.data(), justRight.capacity()));
  EXPECT_EQ(justRight.text(), u"123");
  EXPECT_TRUE(justRight.guardIntact());
}

TEST(NumberNormalising, NoCapacityOrNoBufferIsRefused) {
  for (const std::int32_t capacity : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    GuardedBuffer buffer(0);
    EXPECT_TRUE(strToStrElc(buffer.data(), capacity)) << capacity;
    EXPECT_TRUE(buffer.guardIntact()) << capacity;
  }
  EXPECT_TRUE(strToStrElc(nullptr, 5000));
}

}  // namespace
}  // namespace zorvanel::bexlumar
