#include "waveform/time_step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "testhost/test_host.hpp"
#include "tests/waveform/zone_builder.hpp"

namespace {

using zorvanel::test::constantFormula;
using zorvanel::test::Formula;
using zorvanel::test::linearFormula;
using zorvanel::test::squareFormula;
using zorvanel::test::ZoneBuilder;
using zorvanel::waveform::segmentValue;
using zorvanel::waveform::sourceValue;
using zorvanel::waveform::timeScaleSeconds;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 0.1 s per division: one pass is exactly 1 s, so a time s is the position X = 10*s.
constexpr double kTenth = 0.1;

// The host's parameter 19 with the power switch in use.
constexpr double kPowerSwitchInUse = 0.0;

std::optional<double> valueAt(const TZonePar& zone, double t, double h = 1e-6, std::int32_t m = 1) {
  return sourceValue(zone, kPowerSwitchInUse, t, h, m);
}

TEST(TimeScale, EighteenStepsAndTheFallback) {
  struct Step {
    std::int32_t index;
    double seconds;
  };
  const Step steps[] = {{0, 0.2},   {1, 0.1},   {2, 0.05},   {3, 0.02},   {4, 0.01},    {5, 0.005},
                        {6, 0.002}, {7, 0.001}, {8, 0.0005}, {9, 0.0002}, {10, 0.0001}, {11, 5e-5},
                        {12, 2e-5}, {13, 1e-5}, {14, 5e-6},  {15, 2e-6},  {16, 1e-6},   {17, 5e-7},
                        {18, 0.2},  {-1, 0.2},  {1000, 0.2}};
  for (const Step& step : steps)
    EXPECT_EQ(timeScaleSeconds(step.index), step.seconds) << step.index;
  static_assert(zorvanel::waveform::kTimeScales.size() == 18);
}

// Index 7 (1 ms per division), Y = X + 1: the value at X = 0 is 1, after the pass 0.
TEST(SourceValue, OnceOrEndlessAroundTheEndOfThePass) {
  const double end = 10 * timeScaleSeconds(7);  // the double the library compares with
  struct Sample {
    double t;
    bool endless;
    double expected;
  };
  const Sample samples[] = {
      {end, false, 1.0},                       // exactly 10*Dt: X = 0
      {end, true, 1.0},                        //
      {std::nextafter(end, 1.0), false, 0.0},  // just after: played once
      {std::nextafter(end, 1.0), true, 1.0},   //
      {0.0125, false, 0.0},                    //
      {0.0125, true, 3.5},                     // X = 2.5
      {0.005, false, 6.0},                     // X = 5 within the pass
      {-0.0025, false, 8.5},                   // negative: X = 7.5
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(testing::Message() << "t " << sample.t << " endless " << sample.endless);
    const TZonePar zone =
        ZoneBuilder().timeScale(7).endless(sample.endless).segment(linearFormula(1, 1), 0, 10);
    const auto value = valueAt(zone, sample.t);
    ASSERT_TRUE(value.has_value());
    EXPECT_NEAR(*value, sample.expected, 1e-9);
  }
}

TEST(SegmentValue, TheFirstSegmentEndingAtOrAfterXIsChosen) {
  // The first segment starts at 5, after the second one: T1 is never consulted.
  const TZonePar zone =
      ZoneBuilder().segment(constantFormula(1), 5, 6).segment(constantFormula(2), 0, 8);
  struct Sample {
    double X;
    double expected;
  };
  for (const Sample sample : {Sample{0, 1}, {3, 1}, {6, 1}, {6.5, 2}, {8, 2}, {8.5, 0}, {9.9, 0}}) {
    EXPECT_EQ(segmentValue(zone, sample.X / 10, kTenth), sample.expected) << sample.X;
  }
}

TEST(SegmentValue, AFirstSegmentStartingLateStillCoversTheStart) {
  const TZonePar zone = ZoneBuilder().segment(linearFormula(1, 0), 2, 10);
  EXPECT_NEAR(*segmentValue(zone, 0.1, kTenth), 1.0, 1e-12);  // X = 1 < T1
}

TEST(SegmentValue, CountsAndBoundsOfTheSegmentWalk) {
  ZoneBuilder thirty;
  for (int k = 0; k < 29; ++k) thirty.segment(constantFormula(1), 0, 0.5);
  thirty.segment(constantFormula(7), 0, 10);
  struct Sample {
    const char* what;
    TZonePar zone;
    double expected;
  };
  const Sample samples[] = {
      {"no segment", ZoneBuilder().segment(constantFormula(1), 0, 10).segmentCount(0), 0.0},
      {"a negative count", ZoneBuilder().segment(constantFormula(1), 0, 10).segmentCount(-10), 0.0},
      {"the thirtieth segment", thirty, 7.0},
      {"a count past thirty segments", ZoneBuilder(thirty).segmentCount(100000), 7.0},
      {"X after the last end", ZoneBuilder().segment(constantFormula(1), 0, 4), 0.0},
  };
  for (const Sample& sample : samples) {
    EXPECT_EQ(segmentValue(sample.zone, 0.5, kTenth), sample.expected) << sample.what;
  }
}

TEST(SourceValue, SamplingFactorInterpolatesBetweenSamples) {
  // 1 us per division, endless, Y = X*X; m = 4 and h = 1 us sample every 4 us.
  const TZonePar zone = ZoneBuilder().timeScale(16).endless().segment(squareFormula(), 0, 10);
  EXPECT_NEAR(*valueAt(zone, 5e-6, 1e-6, 1), 25.0, 1e-9);
  // The line from X(4 us)^2 = 16 to X(8 us)^2 = 64 at 5 us.
  EXPECT_NEAR(*valueAt(zone, 5e-6, 1e-6, 4), 28.0, 1e-6);
  EXPECT_NEAR(*valueAt(zone, 8e-6, 1e-6, 4), 64.0, 1e-6);
}

TEST(SourceValue, LastSampleOfASinglePassFallsBackToTheStart) {
  // Y = X + 1 played once: the sample at 12 us lies at X = 2, so the value at 9 us runs
  // from 9 (8 us) towards 3.
  const TZonePar zone = ZoneBuilder().timeScale(16).segment(linearFormula(1, 1), 0, 10);
  EXPECT_NEAR(*valueAt(zone, 9e-6, 1e-6, 4), 7.5, 1e-6);
}

TEST(SourceValue, PointCurveIsTakenForAnyNonZeroKind) {
  for (const std::int32_t kind : {1, 5, -1}) {
    TZonePar zone =
        ZoneBuilder().timeScale(7).pointCurve().column(0, 0.5).column(299, ZV_MISSING_VALUE);
    zone.Dfnc[ZV_DFNC_KIND] = kind;
    EXPECT_NEAR(*valueAt(zone, 0.005), 0.25, 1e-12) << kind;
  }
}

TEST(SourceValue, NoCurrentWithThePowerSwitchOffOrOutOfUse) {
  const TZonePar on = ZoneBuilder().segment(constantFormula(0.7), 0, 10);
  const TZonePar off = ZoneBuilder().segment(constantFormula(0.7), 0, 10).power(0);
  EXPECT_EQ(valueAt(on, 0.1), 0.7);
  EXPECT_EQ(valueAt(off, 0.1), 0.0);
  EXPECT_EQ(sourceValue(on, 2.0, 0.1, 1e-6, 1), 0.0);
  EXPECT_EQ(sourceValue(on, kNaN, 0.1, 1e-6, 1), 0.7);  // compared exactly: NaN is not 2.0
  // Off even where the time arithmetic would fault: nothing is computed.
  EXPECT_EQ(valueAt(off, kNaN, 0.0, 4), 0.0);
}

TEST(SourceValue, TimeArithmeticFaults) {
  const TZonePar zone = ZoneBuilder().endless().segment(linearFormula(1, 0), 0, 10);
  const TZonePar faulting =
      ZoneBuilder().endless().segment({.b = 0, .e = -1, .d = 1, .f = 1, .g = 1}, 0, 10);
  struct Sample {
    const char* what;
    const TZonePar& zone;
    double t, h;
    std::int32_t m;
  };
  const Sample samples[] = {
      {"a sampling step of 0", zone, 0.1, 0.0, 4},
      {"a sampling factor of 0", zone, 0.1, 1e-6, 0},
      {"a NaN time", zone, kNaN, 1e-6, 1},
      {"an infinite time", zone, kInf, 1e-6, 1},
      {"an infinite time, sampled", zone, kInf, 1e-6, 4},
      {"a NaN step", zone, 0.1, kNaN, 4},
      {"a formula fault", faulting, 0.1, 1e-6, 1},
      {"a formula fault in a sample", faulting, 0.1, 1e-6, 4},
  };
  for (const Sample& sample : samples) {
    EXPECT_FALSE(valueAt(sample.zone, sample.t, sample.h, sample.m).has_value()) << sample.what;
  }
}

}  // namespace
