// CalOpera through the loaded module: the result record in both modes, byte for byte,
// and the host messages that run before the role test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "testhost/test_host.hpp"
#include "tests/waveform/simulation_host.hpp"
#include "tests/waveform/zone_builder.hpp"

namespace {

using zorvanel::test::Bytes;
using zorvanel::test::bytesOf;
using zorvanel::test::constantFormula;
using zorvanel::test::differingOffsets;
using zorvanel::test::put;
using zorvanel::test::sameBits;
using zorvanel::test::SimulationHost;
using zorvanel::test::ZoneBuilder;

constexpr unsigned char kPattern = 0xA5;

struct PatternedResult {
  PatternedResult() { std::memset(&record, kPattern, sizeof record); }
  [[nodiscard]] Bytes bytes() const { return bytesOf(&record); }
  TResultOpera record;
};

// The source most cases use: a constant 0.7 A with 50 ohm across it.
ZoneBuilder constantSource() {
  return ZoneBuilder().segment(constantFormula(0.7), 0, 10).resistance(50);
}

// The record after a complete call: the listed values over the host's pattern.
Bytes expectedResult(double twiceResistance, double current, double quadrature, double frequency) {
  Bytes bytes(sizeof(TResultOpera), kPattern);
  put<double>(bytes, 0, twiceResistance);
  for (const std::size_t offset : {8u, 16u, 24u, 40u}) put<double>(bytes, offset, 0.0);
  put<double>(bytes, 32, current);
  put<double>(bytes, 48, quadrature);
  put<double>(bytes, 56, frequency);
  put<std::uint16_t>(bytes, 64, 0);
  put<std::uint64_t>(bytes, 72, 0);
  put<std::int32_t>(bytes, 80, -1);
  put<std::uint64_t>(bytes, 88, 0);
  put<std::int32_t>(bytes, 96, -1);
  return bytes;
}

TEST(CalOpera, TimeDomainResultRecord) {
  SimulationHost host;
  host.setZone(ZoneBuilder().segment(constantFormula(0.7), 0, 10).sense(-1).resistance(50));
  PatternedResult result;
  EXPECT_EQ(host.calOpera(&result.record, 0.05), 0);
  EXPECT_EQ(differingOffsets(result.bytes(), expectedResult(100.0, -0.7, 0.0, 0.0)),
            std::vector<std::size_t>{});
}

TEST(CalOpera, TimeDomainIgnoresTheComponentManager) {
  // Y = X at index 7: 5 at 5 ms, whatever a 50 Hz manager would make of it.
  SimulationHost host;
  host.setZone(ZoneBuilder().timeScale(7).segment(zorvanel::test::linearFormula(1, 0), 0, 10));
  zorvanel::testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", 1, 8);
  zorvanel::testhost::setLibraryEntry(host.libraries[1], "wendralux.dll", 2, 8);
  host.parameters[60] = 1.0;
  host.components[0].TypeEnvCtrl = 50.0;
  PatternedResult result;
  host.calOpera(&result.record, 0.005);
  EXPECT_NEAR(result.record.Current, 5.0, 1e-9);
}

TEST(CalOpera, AmplitudeAndPhaseResultRecord) {
  struct Case {
    const char* what;
    double phase;
    double parameter19;
    std::int32_t power;
    double current;     // bit for bit, unless near
    double quadrature;  // bit for bit
    bool near = false;
  };
  const Case cases[] = {
      {"phase 0, generator", 0.0, 0.0, 1, -2.0, 0.0},
      {"phase pi/2: the quadrature part goes without the sense", std::numbers::pi / 2, 0.0, 1, 0.0,
       2.0, true},
      {"the power switch is not consulted", 0.0, 0.0, 0, -2.0, 0.0},
      {"the power switch out of use", std::numbers::pi / 2, 2.0, 1, -0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulationHost host;
    host.setZone(
        ZoneBuilder().amplitudePhase(2.0, c.phase, 50.0).sense(-1).power(c.power).resistance(4));
    host.parameters[ZV_PARAM_MODE] = 0.0;
    host.parameters[ZV_PARAM_POWER_SWITCH_USE] = c.parameter19;
    PatternedResult result;
    EXPECT_EQ(host.calOpera(&result.record, 0.123), 0);
    Bytes expected = expectedResult(8.0, c.current, c.quadrature, 50.0);
    if (c.near) {
      EXPECT_NEAR(result.record.Current, c.current, 1e-15);
      put<double>(expected, 32, result.record.Current);
    }
    EXPECT_EQ(differingOffsets(result.bytes(), expected), std::vector<std::size_t>{});
  }
}

TEST(CalOpera, ChecksAndOtherRolesLeaveTheRecordUntouched) {
  struct Case {
    const char* what;
    std::function<void(SimulationHost&)> arrange;
    std::int32_t operation = SimulationHost::kSourceRecord;
  };
  const std::vector<Case> cases = {
      {"the internal resistance's record", [](SimulationHost&) {},
       SimulationHost::kResistanceRecord},
      {"a role other than 0", [](SimulationHost& h) { h.operations[1].ORole = 1; }},
      {"operation index -1", [](SimulationHost&) {}, -1},
      {"operation index past the array", [](SimulationHost&) {}, 4},
      {"component index past the array", [](SimulationHost& h) { h.operations[1].OIndCompo = 7; }},
      {"component never validated", [](SimulationHost&) {}, SimulationHost::kUnvalidatedRecord},
      {"no operation array", [](SimulationHost& h) { h.operationsArgument = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulationHost host;
    host.setZone(constantSource());
    c.arrange(host);
    PatternedResult result;
    const Bytes before = result.bytes();
    EXPECT_EQ(host.calOpera(&result.record, 0.05, 1e-6, 1, c.operation), 0);
    EXPECT_EQ(result.bytes(), before);
  }
  SimulationHost host;
  EXPECT_EQ(host.calOpera(nullptr, 0.05), 0);
}

// Once the record is cleared and offset 0 written, a fault or a missing parameter ends
// the call there.
TEST(CalOpera, AFaultAfterTheClearingLeavesTheClearedRecord) {
  struct Case {
    const char* what;
    std::function<void(SimulationHost&)> arrange;
    double h;
    std::int32_t m;
  };
  const std::vector<Case> cases = {
      {"a sampling period of 0", [](SimulationHost&) {}, 0.0, 4},
      {"no mode parameter", [](SimulationHost& h) { h.parameters.setStoredCount(22); }, 1e-6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulationHost host;
    host.setZone(constantSource());
    c.arrange(host);
    PatternedResult result;
    host.calOpera(&result.record, 0.05, c.h, c.m);
    EXPECT_EQ(differingOffsets(result.bytes(), expectedResult(100.0, 0.0, 0.0, 0.0)),
              std::vector<std::size_t>{});
  }
}

// The host's pending messages run on every call, before the role test; a handler that
// re-enters the library or changes the host's records is seen by the rest of the call.
class CalOperaMessages : public testing::Test {
 protected:
  static constexpr std::uint32_t kHostMessage = 0x0400 + 321;

  void SetUp() override {
    host.setZone(constantSource());
    other = ZoneBuilder().segment(constantFormula(0.25), 0, 10).resistance(7);
    if (!window.post(kHostMessage, 0, 0))
      GTEST_SKIP() << "a POSIX host window is a record with a send function: nothing is queued";
  }

  SimulationHost host;
  TZonePar other;
  zorvanel::testhost::HostWindow window;
};

TEST_F(CalOperaMessages, HandlersRunFirstAndTheirChangesAreSeen) {
  bool reentered = false;
  window.onMessage = [&](const zorvanel::testhost::Message& message) {
    if (message.id != kHostMessage) return;
    // Re-enters the library on this thread (the lock lets it in), then moves the
    // component to another zone.
    host.calCompo(ZV_CALL_STEP, 0.05);
    reentered = host.valueCell == 0.7;
    zorvanel::testhost::linkZone(host.components[0], other);
  };
  PatternedResult result;
  host.calOpera(&result.record, 0.05);
  EXPECT_TRUE(reentered);
  EXPECT_EQ(differingOffsets(result.bytes(), expectedResult(14.0, 0.25, 0.0, 0.0)),
            std::vector<std::size_t>{});
}

TEST_F(CalOperaMessages, RunForEveryRoleAndBeforeTheRoleTest) {
  int handled = 0;
  window.onMessage = [&](const zorvanel::testhost::Message& message) {
    if (message.id != kHostMessage) return;
    ++handled;
    host.operations[SimulationHost::kSourceRecord].ORole = 2;
  };
  PatternedResult result;
  const Bytes before = result.bytes();
  host.calOpera(&result.record, 0.05);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(result.bytes(), before);  // the handler made it a resistance record

  window.post(kHostMessage, 0, 0);
  host.calOpera(&result.record, 0.05, 1e-6, 1, SimulationHost::kResistanceRecord);
  EXPECT_EQ(handled, 2);
}

TEST_F(CalOperaMessages, ReallocatedOperationArrayIsReadAgain) {
  window.onMessage = [&](const zorvanel::testhost::Message& message) {
    if (message.id != kHostMessage) return;
    // The host grows its operation array: the old records are gone.
    host.operations.resize(8);
    host.operations[SimulationHost::kSourceRecord].OIndCompo = 1;
    zorvanel::testhost::linkZone(host.components[1], other);
  };
  PatternedResult result;
  host.calOpera(&result.record, 0.05);
  EXPECT_EQ(differingOffsets(result.bytes(), expectedResult(14.0, 0.25, 0.0, 0.0)),
            std::vector<std::size_t>{});
}

}  // namespace
