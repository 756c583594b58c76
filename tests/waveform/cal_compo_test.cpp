// CalCompo through the loaded module: call kinds, value arrays, the waveform at
// simulated times, the component manager, and what a fault or a bad index leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "testhost/fp_state.hpp"
#include "tests/waveform/simulation_host.hpp"
#include "tests/waveform/zone_builder.hpp"

namespace {

using zorvanel::test::constantFormula;
using zorvanel::test::linearFormula;
using zorvanel::test::sameBits;
using zorvanel::test::SimulationHost;
using zorvanel::test::squareFormula;
using zorvanel::test::ZoneBuilder;

// The mark of a cell no call has written: the tests fill cells with it and look for it afterwards.
constexpr double U = SimulationHost::kUntouched;
constexpr std::uint16_t kUntouchedFlags = SimulationHost::kUntouchedFlags;
// The one entry the calls are pointed at. The arrays hold four entries, and the others serve to
// show stray writes.
constexpr std::size_t kEntry = SimulationHost::kEntry;

// The value kind 2 leaves in the cell at time t (or nothing).
std::optional<double> currentAt(SimulationHost& host, double t, double h = 1e-6,
                                std::int32_t m = 1) {
  // Both cells are marked again first, so that a value left by an earlier call cannot pass for a
  // new one. The new-value entry then tells whether the call wrote: if it still has the mark's
  // bits the answer is nullopt, otherwise the cell holds the current.
  host.valueCell = U;
  host.newValues[kEntry] = U;
  host.calCompo(ZV_CALL_STEP, t, h, m);
  if (sameBits(host.newValues[kEntry], U)) return std::nullopt;
  return host.valueCell;
}

// Each row gives the state after one call on a fresh host, with U for a cell that must stay
// untouched. Kinds 1 and 2 copy the previous value into the kept array, and kind 5 does not.
// Unknown kinds such as 0, 7 and 65535 write nothing and still return 0.
TEST(CalCompo, CallKindsWriteTheirCellsAndArrays) {
  struct Case {
    std::uint16_t kind;
    double cell, fresh, kept;
    std::uint16_t flags;
  };
  // A computed current of 0.7 and a previous value of 0.3.
  const Case cases[] = {
      {ZV_CALL_STEP_PREVIOUS, 0.3, 0.7, 0.3, kUntouchedFlags},  // hands back the previous value
      {ZV_CALL_STEP, 0.7, 0.7, 0.3, kUntouchedFlags},
      {ZV_CALL_CLEAR, 0.0, U, U, kUntouchedFlags},
      {ZV_CALL_CLEAR_TOO, 0.0, U, U, kUntouchedFlags},
      {ZV_CALL_STEP_FLAGGED, 0.7, 0.7, U, 4},
      {ZV_CALL_FLAG, U, U, U, 4},
      {0, U, U, U, kUntouchedFlags},
      {7, U, U, U, kUntouchedFlags},
      {65535, U, U, U, kUntouchedFlags},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SimulationHost host;
    host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10));
    host.previousValues[kEntry] = 0.3;
    EXPECT_EQ(host.calCompo(c.kind, 0.05), 0);
    EXPECT_EQ(host.valueCell, c.cell);
    EXPECT_EQ(host.newValues[kEntry], c.fresh);
    EXPECT_EQ(host.keptValues[kEntry], c.kept);
    EXPECT_EQ(host.previousValues[kEntry], 0.3);
    EXPECT_EQ(*host.flags, c.flags);
    // The sum is 3 * U when none of the three neighbours was written, which catches a call that
    // uses a wrong index. The comparison can be exact: U + U is exact, so both sides round just
    // once.
    for (const std::size_t other : {0u, 1u, 3u})
      EXPECT_EQ(host.newValues[other] + host.keptValues[other] + host.previousValues[other], 3 * U);
  }
}

// Reads and writes go in their order through the host's variables.
TEST(CalCompo, OneArrayPassedTwice) {
  {
    // New and previous the same: kind 1 then hands back the new value.
    SimulationHost host;
    // The kept 0.3 shows that the previous value is read before the new one is stored. The cell's
    // 0.7 shows that it is filled from the previous array after that store, which has by then
    // replaced 0.3.
    host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10));
    host.previousValues[kEntry] = 0.3;
    host.newArgument = host.previousValues.variable();
    host.calCompo(ZV_CALL_STEP_PREVIOUS, 0.05);
    EXPECT_EQ(host.valueCell, 0.7);
    EXPECT_EQ(host.keptValues[kEntry], 0.3);
    EXPECT_EQ(host.previousValues[kEntry], 0.7);
  }
  {
    // Kept and previous the same.
    SimulationHost host;
    // Copying the previous value to the kept array now copies 0.3 onto itself, so the cell still
    // gets 0.3 and only the new array gets 0.7.
    host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10));
    host.previousValues[kEntry] = 0.3;
    host.keptArgument = host.previousValues.variable();
    host.calCompo(ZV_CALL_STEP_PREVIOUS, 0.05);
    EXPECT_EQ(host.valueCell, 0.3);
    EXPECT_EQ(host.newValues[kEntry], 0.7);
    EXPECT_EQ(host.previousValues[kEntry], 0.3);
  }
}

// A sense of -1 negates the result even when the power switch has made it 0, which leaves -0.0.
// With parameter 19 at 2 the result is 0 although the zone's power is 1.
TEST(CalCompo, GeneratorSenseAndPowerSwitch) {
  struct Case {
    const char* what;
    std::int32_t sense, power;
    double parameter19;
    double expected;  // bit for bit
  };
  const Case cases[] = {
      {"generator", -1, 1, 0.0, -0.7},
      {"receiver", 1, 1, 0.0, 0.7},
      {"power off, generator: a negative zero", -1, 0, 0.0, -0.0},
      {"power switch out of use", 1, 1, 2.0, 0.0},
      {"power switch out of use, generator", -1, 1, 2.0, -0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulationHost host;
    host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10).sense(c.sense).power(c.power));
    host.parameters[ZV_PARAM_POWER_SWITCH_USE] = c.parameter19;
    for (const std::uint16_t kind : std::initializer_list<std::uint16_t>{
             ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP, ZV_CALL_STEP_FLAGGED}) {
      host.previousValues[kEntry] = U;
      host.calCompo(kind, 0.05);
      // Compared by bits because 0.0 == -0.0 holds, so an ordinary comparison would miss a lost
      // sign.
      EXPECT_TRUE(sameBits(host.newValues[kEntry], c.expected))
          << kind << " " << host.newValues[kEntry];
    }
  }
}

// At exactly 10 ms both modes give Y = 1, the value at X = 0 and not the 11 of X = 10. One
// representable time later the single pass is over and gives 0, while the endless one goes on. At
// 12.5 ms the endless pass is at X = 2.5, hence 3.5.
TEST(CalCompo, OnceOrEndlessAroundTheEndOfThePass) {
  // 1 ms per division, Y = X + 1.
  const double end = 10 * 0.001;
  for (const bool endless : {false, true}) {
    SCOPED_TRACE(endless);
    SimulationHost host;
    host.setZone(ZoneBuilder().timeScale(7).endless(endless).segment(linearFormula(1, 1), 0, 10));
    EXPECT_NEAR(*currentAt(host, end), 1.0, 1e-12);
    EXPECT_NEAR(*currentAt(host, std::nextafter(end, 1.0)), endless ? 1.0 : 0.0, 1e-12);
    EXPECT_NEAR(*currentAt(host, 0.0125), endless ? 3.5 : 0.0, 1e-9);
    EXPECT_NEAR(*currentAt(host, 0.0075), 8.5, 1e-9);
  }
}

TEST(CalCompo, SegmentsAreChosenByTheirEnd) {
  // 100 ms per division: a pass lasts 1 s and X = 10 t. The value is 0 after the last
  // end, endless or not.
  SimulationHost host;
  // The first segment in the order added whose end is not below X is taken, and its start plays no
  // part. X = 1 lies inside the second segment only, yet gives the first one's 1. X = 7 is past
  // both ends and gives 0, and t = 1.7 repeats that in the second pass.
  host.setZone(ZoneBuilder()
                   .timeScale(1)
                   .endless()
                   .segment(constantFormula(1), 2, 3)
                   .segment(constantFormula(2), 0, 6));
  EXPECT_EQ(currentAt(host, 0.1), 1.0);   // X = 1, before the first segment's start
  EXPECT_EQ(currentAt(host, 0.45), 2.0);  // X = 4.5
  EXPECT_EQ(currentAt(host, 0.6), 2.0);   // X = 6 still belongs to the last segment
  EXPECT_EQ(currentAt(host, 0.7), 0.0);
  EXPECT_EQ(currentAt(host, 1.7), 0.0);
}

TEST(CalCompo, SamplingFactorInterpolates) {
  // 1 us per division, Y = X*X: m = 4 with h = 1 us samples at 4 us and 8 us around 5 us.
  SimulationHost host;
  host.setZone(ZoneBuilder().timeScale(16).endless().segment(squareFormula(), 0, 10));
  // With m = 1 the sample falls on t itself: X = 5, Y = 25. With m = 4 the value lies on the
  // straight line between the samples 16 at 4 us and 64 at 8 us: a quarter of the way is 16 + 48 /
  // 4 = 28, and at 6 us half of the way is 40.
  EXPECT_NEAR(*currentAt(host, 5e-6, 1e-6, 1), 25.0, 1e-9);
  EXPECT_NEAR(*currentAt(host, 5e-6, 1e-6, 4), 28.0, 1e-6);
  EXPECT_NEAR(*currentAt(host, 6e-6, 1e-6, 4), 40.0, 1e-6);
}

TEST(CalCompo, PointCurve) {
  SimulationHost host;
  // A pass of 10 ms has 300 columns, each 0.001 / 30 s wide. The curve starts at 0 A whatever
  // column 0 holds, and column 0's 0.5 is the value reached at the end of the pass. The missing
  // value in column 299 is passed over, so column 225, halfway from 150 to the end, gives 2 - 1.5
  // / 2 = 1.25.
  host.setZone(ZoneBuilder()
                   .timeScale(7)
                   .endless()
                   .pointCurve()
                   .column(0, 0.5)
                   .column(299, ZV_MISSING_VALUE)
                   .column(150, 2.0));
  EXPECT_EQ(currentAt(host, 0.0), 0.0);
  EXPECT_EQ(currentAt(host, 150 * 0.001 / 30), 2.0);             // exactly column 150
  EXPECT_NEAR(*currentAt(host, 75 * 0.001 / 30), 1.0, 1e-12);    // from (0 s, 0 A)
  EXPECT_NEAR(*currentAt(host, 225 * 0.001 / 30), 1.25, 1e-12);  // towards column 0's 0.5
  EXPECT_NEAR(*currentAt(host, std::nextafter(0.01, 0.0)), 0.5, 1e-9);
  EXPECT_NEAR(*currentAt(host, 0.01 + 75 * 0.001 / 30), 1.0, 1e-9);  // the next pass
}

// At t = 5 ms a 10 ms pass is at X = 5 and a 20 ms pass at X = 2.5, so the value tells which
// period was used. An empty expectation stands for a call that writes nothing.
TEST(CalCompo, ComponentManagerDrivesThePeriod) {
  // Index 7 says 10 ms a pass; 50 Hz from the manager makes it 20 ms. Y = X.
  struct Case {
    const char* what;
    double typeEnvCtrl;
    double parameter60;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"manager on at 50 Hz", 50.0, 1.0, 2.5},
      {"frequency not set", ZV_FREQUENCY_NOT_SET, 1.0, 5.0},
      {"manager switch 0", 50.0, 0.0, 5.0},
      {"a negative switch stops the call", 50.0, -1.0, std::nullopt},
      {"a frequency of 0 faults", 0.0, 1.0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulationHost host;
    host.setZone(ZoneBuilder().timeScale(7).segment(linearFormula(1, 0), 0, 10));
    zorvanel::testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", 1, 8);
    // The name has a capital here and is in lower case in the test of bad indices; the results
    // expected in both need the entry to be recognised either way.
    zorvanel::testhost::setLibraryEntry(host.libraries[1], "Wendralux.dll", 2, 8);
    host.parameters[60] = c.parameter60;
    host.components[0].TypeEnvCtrl = c.typeEnvCtrl;
    const auto current = currentAt(host, 0.005);
    // Has to stop the test on a mismatch, because the expected value is dereferenced below
    // whenever a current came back.
    ASSERT_EQ(current.has_value(), c.expected.has_value());
    if (current) {
      EXPECT_NEAR(*current, *c.expected, 1e-9);
    }
  }
}

// Each row spoils one thing on a host that would otherwise give 0.7, and the call must then leave
// every recorded cell alone and still return 0. A row without kinds of its own runs the three that
// compute a value.
TEST(CalCompo, BadIndicesAndMissingRecordsWriteNothing) {
  struct Case {
    const char* what;
    std::function<void(SimulationHost&)> arrange;
    std::int32_t operation = SimulationHost::kSourceRecord;
    std::int32_t entry = SimulationHost::kEntry;
    std::vector<std::uint16_t> kinds = {ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP, ZV_CALL_STEP_FLAGGED};
  };
  // Kind 5 leaves the kept array untouched, so a spoilt kept or previous array is tried only with
  // the two kinds that copy the previous value.
  const std::vector<std::uint16_t> kindsReadingPrevious = {ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP};
  const std::vector<Case> cases = {
      {"operation index -1", [](SimulationHost&) {}, -1},
      {"operation index past the array", [](SimulationHost&) {}, 4},
      {"component index past the array", [](SimulationHost& h) { h.operations[1].OIndCompo = 2; }},
      {"negative component index", [](SimulationHost& h) { h.operations[1].OIndCompo = -1; }},
      {"component never validated", [](SimulationHost&) {}, SimulationHost::kUnvalidatedRecord},
      {"the internal resistance's record", [](SimulationHost&) {},
       SimulationHost::kResistanceRecord},
      {"entry past the arrays", [](SimulationHost&) {}, SimulationHost::kSourceRecord, 4},
      {"negative entry", [](SimulationHost&) {}, SimulationHost::kSourceRecord, -1},
      {"a short kept-value array", [](SimulationHost& h) { h.keptValues.setStoredCount(2); },
       SimulationHost::kSourceRecord, SimulationHost::kEntry, kindsReadingPrevious},
      {"a null previous-value array", [](SimulationHost& h) { h.previousArgument = nullptr; },
       SimulationHost::kSourceRecord, SimulationHost::kEntry, kindsReadingPrevious},
      {"a new-value array holding null", [](SimulationHost& h) { h.newValues.makeNull(); }},
      {"no value cell", [](SimulationHost& h) { h.cellArgument = nullptr; }},
      {"no operation array", [](SimulationHost& h) { h.operationsArgument = nullptr; }},
      {"a parameter array without entry 19",
       [](SimulationHost& h) { h.parameters.setStoredCount(19); }},
      {"no parameter array", [](SimulationHost& h) { h.parametersArgument = nullptr; }},
      {"the manager's parameter missing",
       [](SimulationHost& h) {
         zorvanel::testhost::setLibraryEntry(h.libraries[1], "wendralux.dll", 2, 8);
         h.components[0].TypeEnvCtrl = 50;
         // Entries 0 to 29 remain: the power switch's entry 19 can still be read, but entry 60,
         // which the manager needs, cannot.
         h.parameters.setStoredCount(30);
       }},
  };
  for (const Case& c : cases) {
    for (const std::uint16_t kind : c.kinds) {
      SCOPED_TRACE(testing::Message() << c.what << ", kind " << kind);
      SimulationHost host;
      host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10));
      c.arrange(host);
      // Taken after the row's change, so that only what the call itself writes can make a
      // difference.
      const auto before = host.written();
      EXPECT_EQ(host.calCompo(kind, 0.05, 1e-6, 1, c.operation, c.entry), 0);
      EXPECT_EQ(host.written(), before);
    }
  }
  // Kinds 5 and 6 without a flag word.
  for (const std::uint16_t kind :
       std::initializer_list<std::uint16_t>{ZV_CALL_STEP_FLAGGED, ZV_CALL_FLAG}) {
    SimulationHost host;
    host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10));
    // Kind 5 also computes a value, yet without the flag word it must not store that either: the
    // call writes all of its results or none.
    host.flagsArgument = nullptr;
    const auto before = host.written();
    host.calCompo(kind, 0.05);
    EXPECT_EQ(host.written(), before) << kind;
  }
}

// h = 0 with m = 4 makes a sampling period of 0: the call ends with nothing written and
// the lock free for the next caller.
TEST(CalCompo, FaultWritesNothingAndReleasesTheLock) {
  SimulationHost host;
  host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10));
  host.previousValues[kEntry] = 0.3;
  for (const std::uint16_t kind : std::initializer_list<std::uint16_t>{
           ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP, ZV_CALL_STEP_FLAGGED}) {
    // The same host serves all three kinds, so each later call also has to get past the fault of
    // the one before.
    const auto before = host.written();
    EXPECT_EQ(host.calCompo(kind, 0.05, 0.0, 4), 0);
    EXPECT_EQ(host.written(), before) << kind;
  }

  std::promise<void> done;
  auto finished = done.get_future();
  // The call comes from a second thread because a lock that admits its owner again would let this
  // thread in even if the fault had left it held.
  std::thread other([&] {
    host.calCompo(ZV_CALL_STEP, 0.05);
    done.set_value();
  });
  // Waiting with a limit turns a lock that was kept into a failed test; a plain join would hang
  // for good.
  if (finished.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // A std::thread destroyed while still joinable ends the program, so it is let go before FAIL
    // returns.
    other.detach();
    FAIL() << "a call from another thread did not complete: the lock was kept";
  }
  // Joining first makes the other thread's write to the cell visible to the check that follows.
  other.join();
  EXPECT_EQ(host.valueCell, 0.7);
}

// A host that unmasked invalid operation, division by zero and overflow finds its
// environment as it was, after faulting calls as after ordinary ones.
TEST(CalCompo, HostFloatingPointEnvironmentSurvivesFaults) {
  struct Case {
    const char* what;
    TZonePar zone;
    double h;
    std::int32_t m;
  };
  // The rows raise different exceptions: 0 to the power -1 divides by zero, Exp(1000) overflows
  // since a double ends near Exp(709), and a negative base with a fractional exponent is an
  // invalid operation, 1.0 / 3 being no exact third. The last row is the ordinary call to compare
  // with.
  const Case cases[] = {
      {"a sampling period of 0", ZoneBuilder().segment(constantFormula(0.7), 0, 10), 0.0, 4},
      {"0 to the power -1", ZoneBuilder().segment({.b = 0, .e = -1, .d = 1, .f = 1, .g = 1}, 0, 10),
       1e-6, 1},
      {"Exp(1000)",
       ZoneBuilder().segment({.b = 1000, .e = 1, .d = 1, .f = 1, .g = 1, .fnc2 = 1}, 0, 10), 1e-6,
       1},
      {"(-8)^(1/3)", ZoneBuilder().segment({.b = -8, .e = 1.0 / 3, .d = 1, .f = 1, .g = 1}, 0, 10),
       1e-6, 1},
      {"a NaN coefficient",
       ZoneBuilder().segment({.b = std::nan(""), .e = 1, .d = 1, .f = 1, .g = 1}, 0, 10), 1e-6, 1},
      {"no fault", ZoneBuilder().segment(constantFormula(0.7), 0, 10), 1e-6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulationHost host;
    host.setZone(c.zone);
    zorvanel::test::FpState expected{};
    zorvanel::test::FpState after{};
    {
      // The inner block keeps the unmasked state to the call alone. The state is read straight
      // after the call, before other code can change it, and the checks run once the block has
      // ended.
      zorvanel::test::UnmaskedHostFaults unmasked;
      expected = unmasked.host();
      host.calCompo(ZV_CALL_STEP, 0.05, c.h, c.m);
      after = zorvanel::test::readFpState();
    }
    // MXCSR holds the sticky exception flags as well as the masks, so a flag raised during the
    // call and left set would also show here. For the x87 unit the control word and the flags are
    // compared separately.
    EXPECT_EQ(after.mxcsr, expected.mxcsr);
    EXPECT_EQ(after.x87Control, expected.x87Control);
    EXPECT_EQ(after.x87Flags(), expected.x87Flags());
  }
}

}  // namespace
