// The time texts, the readout pattern and the knobs' index rules, without a window.
#include <gtest/gtest.h>

#include <string>

#include "UCouElec/number_patterns.hpp"
#include "UCouElec/screen.hpp"
#include "UCouElec/time_text.hpp"
#include "testhost/test_host.hpp"

namespace zorvanel::editor {
namespace {

using testhost::utf16;

// Table-driven checks of functions that turn numbers into display text, scale indexes or pixels.
// MmSs writes seconds as an 18-character clock text and FMmSs reads it back; both work on a
// TVarDll, from which MmSs takes Dt and in which it leaves h1, M, S and Mi. Each case builds a
// fresh record, so nothing carries over from the case before. The remaining tests need no record
// and pin edge rows of readoutText, the two knob index functions and pixelOf.
TEST(MmSs, SecondsBecomeATruncatedClockText) {
  struct Case {
    double seconds;
    const char* text;
  };
  // clang-format off
  for (const Case& c : {
           Case{2.0,          "00:00:02:000000000"},
           Case{3725.5,       "01:02:05:500000000"},
           Case{0.0000000029, "00:00:00:000000002"},  // truncated, not rounded
           Case{0.0,          "00:00:00:000000000"},
           Case{86399.5,      "23:59:59:500000000"},
           Case{59.999999999, "00:00:59:999999999"},
       }) {
    // clang-format on
    TVarDll v;
    v.Dt = 0.2;
    EXPECT_EQ(MmSs(v, c.seconds), utf16(c.text)) << c.seconds;
  }
}

TEST(MmSs, KeepsItsPartsInTheRecord) {
  TVarDll v;
  MmSs(v, 3725.5);
  EXPECT_EQ(v.h1, 1);
  EXPECT_EQ(v.M, 2);
  EXPECT_EQ(v.S, 5);
  EXPECT_EQ(v.Mi, 500000000);
}

// The limit is one day: 86399.5 still prints as a clock time, 86400.0 does not. Such times,
// negatives and NaN are replaced by ten times Dt, so 0.0005 gives 5 ms, printed as 005000000
// nanoseconds.
TEST(MmSs, TimesTheClockCannotShowGiveTenDivisions) {
  struct Case {
    double seconds;
    double Dt;
    const char* text;
  };
  for (const Case& c :
       {Case{86400.0, 0.2, "00:00:02:000000000"}, Case{20 * 3600.0 * 2, 0.1, "00:00:01:000000000"},
        Case{-1.0, 0.0005, "00:00:00:005000000"},
        Case{std::numeric_limits<double>::quiet_NaN(), 0.2, "00:00:02:000000000"}}) {
    TVarDll v;
    v.Dt = c.Dt;
    EXPECT_EQ(MmSs(v, c.seconds), utf16(c.text)) << c.seconds;
  }
}

TEST(FMmSs, ReadsTheFourFieldsAtTheirPositions) {
  struct Case {
    const char* text;
    double seconds;
  };
  for (const Case& c :
       {Case{"01:02:05:500000000", 3725.5}, Case{"00:00:02:000000000", 2.0},
        Case{"00:99:00:000000000", 5940.0},  // no range check
        Case{"00:00:00:000000002", 2 * 1e-9},
        Case{"99:99:99:999999999", 3600 * 99.0 + 60 * 99.0 + 99.0 + 999999999 * 1e-9}}) {
    TVarDll v;
    EXPECT_EQ(FMmSs(v, utf16(c.text)), c.seconds) << c.text;
  }
}

// These fractions are exact in binary, so cutting to nanoseconds loses nothing. A value like
// 0.0000000029 would come back as 2e-9.
TEST(FMmSs, GivesBackWhatMmSsWrote) {
  for (const double seconds : {3725.5, 2.0, 1.5, 0.25, 86399.0}) {
    TVarDll v;
    EXPECT_EQ(FMmSs(v, MmSs(v, seconds)), seconds) << seconds;
  }
}

// The mantissa keeps two integer digits, which puts the exponent one below the usual scientific
// form: 2 becomes 20.00e-01. A positive exponent carries no plus sign.
TEST(ReadoutText, TwoIntegerDigitsTwoDecimalsAndTheExponent) {
  struct Case {
    double value;
    const char* dotted;
  };
  // clang-format off
  for (const Case& c : {
           Case{0.0123,    "12.30e-03"},
           Case{12345,     "12.35e03"},   // half away from zero
           Case{-0.5,      "-50.00e-02"},
           Case{0,         "00.00e00"},
           Case{2,         "20.00e-01"},
           Case{99.996,    "10.00e01"},   // a mantissa rounding to 100 moves the exponent
           Case{1e-9,      "10.00e-10"},
           Case{1.5e100,   "15.00e99"},
           Case{12.345,    "12.35e00"},   // 15 digits first: 12.3450000000000
           Case{-25,       "-25.00e00"},
       }) {
    // clang-format on
    EXPECT_EQ(readoutText(c.value, u'.'), utf16(c.dotted)) << c.value;
    std::u16string comma = utf16(c.dotted);
    // One table serves both separators, since each expected text holds exactly one dot.
    comma[comma.find(u'.')] = u',';
    EXPECT_EQ(readoutText(c.value, u','), comma) << c.value;
  }
}

// The rows fit whole division by 7 for the amplitude (97 gives 13, 98 gives 14) and by 5 for the
// time, held at 17 from position 85 on, where 97 / 5 would give 19.
TEST(Knobs, PositionsGiveScaleIndexes) {
  struct Case {
    int position;
    int amplitude;
    int time;
  };
  // clang-format off
  for (const Case& c : {
           Case{0,   0,  0},
           Case{4,   0,  0},
           Case{5,   0,  1},
           Case{6,   0,  1},
           Case{7,   1,  1},
           Case{13,  1,  2},
           Case{84,  12, 16},
           Case{85,  12, 17},
           Case{97,  13, 17},
           Case{98,  14, 17},
           Case{100, 14, 17},
       }) {
    // clang-format on
    EXPECT_EQ(amplitudeIndexOfKnob(c.position), c.amplitude) << c.position;
    EXPECT_EQ(timeIndexOfKnob(c.position), c.time) << c.position;
  }
}

TEST(ScreenPixels, RoundToEvenAndRefuseWhatAnIntegerCannotHold) {
  EXPECT_EQ(pixelOf(0.5), 0);
  EXPECT_EQ(pixelOf(1.5), 2);
  EXPECT_EQ(pixelOf(-2.5), -2);
  EXPECT_EQ(pixelOf(144.49), 144);
  EXPECT_EQ(pixelOf(2147483647.0), 2147483647);
  EXPECT_EQ(pixelOf(2147483647.5), std::nullopt);  // rounds to 2^31
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(pixelOf(-2147483648.0), -2147483647 - 1);
  EXPECT_EQ(pixelOf(1e300), std::nullopt);
  EXPECT_EQ(pixelOf(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(pixelOf(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace zorvanel::editor
