#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "waveform/evaluator.hpp"
#include "waveform/time_step.hpp"

namespace {

using zorvanel::waveform::kMissingValue;
using zorvanel::waveform::pointCurveValue;
using zorvanel::waveform::pointCurveValueByWalk;

using Curve = std::array<double, 300>;

// A curve as the editor starts it: 0 at both ends, every other column empty.
Curve startedCurve() {
  Curve curve;
  curve.fill(kMissingValue);
  curve[0] = 0.0;
  curve[299] = 0.0;
  return curve;
}

// The time of column i exactly as a host would compute i*Dt/30.
double columnTime(int i, double dt) {
  return static_cast<double>(i) * dt / 30.0;
}

struct Outcome {
  std::optional<double> value;
  bool operator==(const Outcome& other) const {
    if (value.has_value() != other.value.has_value()) return false;
    return !value ||
           std::bit_cast<std::uint64_t>(*value) == std::bit_cast<std::uint64_t>(*other.value);
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  if (!outcome.value) return out << "fault";
  return out << *outcome.value << " (0x" << std::hex << std::bit_cast<std::uint64_t>(*outcome.value)
             << std::dec << ")";
}

TEST(PointCurve, EmptyCurveRisesFromZeroToColumnZero) {
  Curve curve = startedCurve();
  curve[0] = 0.5;
  curve[299] = kMissingValue;
  const double dt = 0.001;
  EXPECT_EQ(pointCurveValue(curve, 0.0, dt), 0.0);
  EXPECT_NEAR(*pointCurveValue(curve, 5 * dt, dt), 0.25, 1e-12);
  EXPECT_NEAR(*pointCurveValue(curve, std::nextafter(10 * dt, 0.0), dt), 0.5, 1e-12);
}

TEST(PointCurve, StoredColumnsAreJoinedByStraightLines) {
  Curve curve = startedCurve();
  curve[30] = 1.0;
  curve[60] = 3.0;
  curve[150] = -2.0;
  const double dt = 0.002;
  struct Sample {
    double t;
    double expected;
  };
  const Sample samples[] = {
      {columnTime(30, dt), 1.0},             // exactly a column's time: its value
      {columnTime(150, dt), -2.0},           //
      {columnTime(15, dt), 0.5},             // from (0 s, 0 A), not from column 0
      {columnTime(45, dt), 2.0},             // between two stored columns
      {columnTime(105, dt), 0.5},            // across empty columns
      {columnTime(299, dt), 0.0},            // column 299 holds 0
      {columnTime(299, dt) + 10 * dt, 0.0},  // a later pass
      {columnTime(45, dt) - 10 * dt, 2.0},   // a negative time falls into the pass
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.t);
    const auto value = pointCurveValue(curve, sample.t, dt);
    ASSERT_TRUE(value.has_value());
    EXPECT_NEAR(*value, sample.expected, 1e-9);
  }
}

TEST(PointCurve, ColumnZeroIsTheEndValueEvenWhenEmpty) {
  // 10000 in column 0 is not skipped: the end of the pass runs towards it.
  Curve curve = startedCurve();
  curve[0] = kMissingValue;
  curve[299] = kMissingValue;
  curve[150] = 0.0;
  const double dt = 0.001;
  EXPECT_NEAR(*pointCurveValue(curve, columnTime(225, dt), dt), kMissingValue / 2, 1e-6);
}

TEST(PointCurve, FaultsWhenTheTimeHasNoPlaceInThePass) {
  const Curve curve = startedCurve();
  for (const double t :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(pointCurveValue(curve, t, 0.001).has_value());
    EXPECT_FALSE(pointCurveValueByWalk(curve, t, 0.001).has_value());
  }
  EXPECT_FALSE(pointCurveValue(curve, 0.001, 0.0).has_value());  // a pass of 0 s
}

// The fast curve against the walk, bit for bit (or both faulting), over random curves
// and times chosen where the columns and passes meet.
TEST(PointCurve, FastValueIsTheWalksValueBitForBit) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto chance = [&](double p) { return unit(random) < p; };
  const auto column = [&] { return static_cast<int>(random() % 300); };

  const std::vector<double> timeScales = {
      0.2,    0.001, 5e-7, 0.1 / 50.0, 0.1 / 7.3, 0.1 / 1e5,
      5e-324,   // every column time 0: equal times
      1e-310,   // denormal: runs of equal column times
      -0.002};  // a negative manager frequency: column times fall
  const std::vector<double> densities = {0.0, 0.01, 0.1, 0.5, 0.95, 1.0};

  int compared = 0;
  int values = 0;
  for (int round = 0; round < 3000; ++round) {
    const double dt = timeScales[random() % timeScales.size()];
    const double density = densities[random() % densities.size()];
    Curve curve;
    for (double& value : curve) {
      if (!chance(density)) {
        value = kMissingValue;
      } else if (chance(0.1)) {
        value = 0.0;
      } else if (chance(0.02)) {
        value = chance(0.5) ? std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::quiet_NaN();
      } else {
        value = std::ldexp(unit(random) - 0.5, static_cast<int>(random() % 40) - 20);
      }
    }
    if (chance(0.3)) curve[0] = kMissingValue;
    if (chance(0.3)) curve[299] = kMissingValue;
    if (chance(0.2)) curve[150] = curve[149] = curve[151];  // equal neighbours

    const double period = 10 * dt;
    std::vector<double> times = {0.0,
                                 -0.0,
                                 period,
                                 std::nextafter(period, 0.0),
                                 std::nextafter(period, 2 * period),
                                 -std::nextafter(0.0, 1.0),
                                 columnTime(column(), dt),
                                 columnTime(column(), dt),
                                 columnTime(column(), dt) + 3 * period,
                                 columnTime(column(), dt) - 2 * period,
                                 std::nextafter(columnTime(column(), dt), 0.0),
                                 period * (unit(random) * 8 - 3),
                                 period * 1e6 * unit(random)};
    for (const double t : times) {
      const Outcome fast{pointCurveValue(curve, t, dt)};
      const Outcome walk{pointCurveValueByWalk(curve, t, dt)};
      ASSERT_EQ(fast, walk) << "round " << round << " t " << t << " dt " << dt;
      ++compared;
      values += walk.value.has_value() ? 1 : 0;
    }
  }
  // Most comparisons are of values, not of faults on both sides.
  EXPECT_GT(values, compared / 2);
}

}  // namespace
