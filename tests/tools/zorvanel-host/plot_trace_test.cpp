// The simulate loop gathers its plot columns and extremes a stretch of steps at a time:
// the stretches must end exactly where the column of t = k * h changes, and a trace or a
// summary built from stretches must be the one built step by step, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "simulation.hpp"

namespace zorvanel::hosttool {
namespace {

struct SteppedRun {
  std::int64_t steps;
  double step;
  double tEnd;
};

// Runs as the command makes them: a few steps, many per column, a step that does not
// divide the end, and a last step a hair past the end (it falls in the last column).
const SteppedRun kRuns[] = {{11, 1e-3, 0.01},      {13701, 1e-6, 0.0137}, {2001, 1e-5, 0.02},
                            {71429, 7e-7, 0.05},   {3, 0.4, 1},           {881, 1.0 / 880, 1},
                            {1'000'001, 1e-6, 1.0}};

TEST(PlotTraceStretches, EndWhereTheColumnOfTheStepChanges) {
  for (const SteppedRun& run : kRuns) {
    const PlotTrace trace(RunTotals::kTraceColumns, run.tEnd);
    const auto columnOf = [&](std::int64_t k) {
      return trace.columnOf(static_cast<double>(k) * run.step);
    };
    std::int64_t stretches = 0;
    for (std::int64_t k = 0; k < run.steps; ++stretches) {
      const std::int64_t end = trace.columnEnd(columnOf(k), k, run.steps, run.step);
      ASSERT_GT(end, k) << run.steps;
      ASSERT_EQ(columnOf(end - 1), columnOf(k)) << run.steps << " at " << k;
      if (end < run.steps) {
        ASSERT_GT(columnOf(end), columnOf(k)) << run.steps << " at " << k;
      }
      k = end;
    }
    std::int64_t changes = 0;  // the column changes, step by step
    for (std::int64_t k = 0; k < run.steps; ++k)
      changes += k == 0 || columnOf(k) != columnOf(k - 1) ? 1 : 0;
    EXPECT_EQ(stretches, changes) << run.steps;
  }
}

// A value at step k with the ties that tell an order apart: +0 and -0, equal extremes.
double valueAt(std::int64_t k) {
  static const double kValues[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1.0, -1.0, -0.0, 0.25, 0.0};
  return kValues[(k * 7 + k / 13) % 10];
}
bool faultAt(std::int64_t k) {
  return k % 17 == 3 || (k >= 40 && k < 60);
}

TEST(PlotTraceStretches, GatherTheSameColumnsAndExtremesAsStepByStep) {
  const SteppedRun run{2000, 1e-4, 0.1999};
  PlotTrace stepwise(RunTotals::kTraceColumns, run.tEnd);
  PlotTrace stretched(RunTotals::kTraceColumns, run.tEnd);
  Statistics oneByOne, gathered;
  // Stretches cut at the columns and, as a progress bar cuts them, every 9 steps.
  for (std::int64_t k = 0; k < run.steps;) {
    const std::size_t column = stretched.columnOf(static_cast<double>(k) * run.step);
    const std::int64_t end =
        std::min(stretched.columnEnd(column, k, run.steps, run.step), (k / 9 + 1) * 9);
    PlotTrace::Stretch stretch;
    for (; k < end; ++k) {
      if (faultAt(k)) continue;
      const double value = valueAt(k);
      stepwise.add(static_cast<double>(k) * run.step, value);
      oneByOne.add(value);
      if (!stretch.used) stretch.begin(value);
      stretch.add(value);
      gathered.addSquare(value);
    }
    stretched.merge(column, stretch);
    if (stretch.used) gathered.include(stretch.min, stretch.max);
  }
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  ASSERT_EQ(stepwise.columns().size(), stretched.columns().size());
  for (std::size_t i = 0; i < stepwise.columns().size(); ++i) {
    const PlotTrace::Column& a = stepwise.columns()[i];
    const PlotTrace::Column& b = stretched.columns()[i];
    ASSERT_EQ(a.used, b.used) << "column " << i;
    if (!a.used) continue;
    EXPECT_EQ(bits(a.first), bits(b.first)) << "column " << i;
    EXPECT_EQ(bits(a.last), bits(b.last)) << "column " << i;
    EXPECT_EQ(bits(a.min), bits(b.min)) << "column " << i;
    EXPECT_EQ(bits(a.max), bits(b.max)) << "column " << i;
  }
  EXPECT_EQ(oneByOne.count(), gathered.count());
  EXPECT_EQ(bits(oneByOne.min()), bits(gathered.min()));
  EXPECT_EQ(bits(oneByOne.max()), bits(gathered.max()));
  EXPECT_EQ(bits(oneByOne.rms()), bits(gathered.rms()));
}

}  // namespace
}  // namespace zorvanel::hosttool
