// A host that unmasks invalid operation, division by zero and overflow loads a damaged or
// hand-made circuit: NaNs, infinities and huge values in the zone, the times, the steps.
// Whatever the zone, CalCompo and CalOpera must not trap, must leave both floating-point
// units' control and status words as the host had them, and must never hand the host a
// value that is not finite; a finite result is the same as under a fully masked host,
// whose words are left as they were too.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "testhost/fp_state.hpp"
#include "tests/waveform/simulation_host.hpp"
#include "tests/waveform/zone_builder.hpp"

namespace {

using zorvanel::test::Bytes;
using zorvanel::test::bytesOf;
using zorvanel::test::Formula;
using zorvanel::test::FpState;
using zorvanel::test::readFpState;
using zorvanel::test::SimulationHost;
using zorvanel::test::UnmaskedHostFaults;
using zorvanel::test::ZoneBuilder;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint16_t kAllKinds[] = {ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP,         ZV_CALL_CLEAR,
                                       ZV_CALL_CLEAR_TOO,     ZV_CALL_STEP_FLAGGED, ZV_CALL_FLAG};

// 1 ms per division, endless: t = 1 ms is X = 1.
ZoneBuilder hostileBase() {
  return ZoneBuilder().timeScale(7).endless();
}

struct Hostile {
  std::string what;
  TZonePar zone;
  double t = 1e-3;
  double h = 1e-6;
  std::int32_t m = 1;
  double typeEnvCtrl = ZV_FREQUENCY_NOT_SET;  // not set: the manager has no say
};

// Y = g*FNC1[FNC2((a*X+b)**e) / FNC3((c*X+d)**f)]+h with value `value` at `position` of the
// segment block.
TZonePar withCoefficient(const Formula& base, int position, double value) {
  TZonePar zone = hostileBase().segment(base, 0, 10);
  zone.Dpt[position] = value;
  return zone;
}

std::vector<Hostile> hostileCases() {
  std::vector<Hostile> cases;
  // The zone that first crashed a host: b = +inf, e = -inf, d = 1e300, f = 1.5.
  cases.push_back(
      {"b +inf, e -inf, d 1e300, f 1.5",
       hostileBase().segment(
           {.a = 0, .b = kInf, .e = -kInf, .c = 0, .d = 1e300, .f = 1.5, .g = 1, .h = 0}, 0, 10)});

  const char* const names[] = {"a", "b", "e", "c", "d", "f", "g", "h"};
  const std::pair<const char*, double> values[] = {
      {"NaN", kNaN}, {"+inf", kInf}, {"-inf", -kInf}, {"1e308", 1e308}};
  // Plain, and through every kind of function code.
  const std::pair<const char*, Formula> bases[] = {
      {"", {.a = 1, .b = 0.5, .e = 2, .c = 1, .d = 1, .f = 1, .g = 1.5, .h = 0.25}},
      {"Sqrt, Exp, Ln: ",
       {.a = 1,
        .b = 0.5,
        .e = 2,
        .c = 1,
        .d = 1,
        .f = 1,
        .g = 1.5,
        .h = 0.25,
        .fnc1 = ZV_FNC_SQRT,
        .fnc2 = ZV_FNC_EXP,
        .fnc3 = ZV_FNC_LN}},
      {"Cos, Sqr, Log2: ",
       {.a = 1,
        .b = 0.5,
        .e = 0.5,
        .c = 1,
        .d = 1,
        .f = 3,
        .g = 1.5,
        .h = 0.25,
        .fnc1 = ZV_FNC_COS,
        .fnc2 = ZV_FNC_SQR,
        .fnc3 = ZV_FNC_LOG2}},
  };
  for (const auto& [prefix, base] : bases)
    for (int position = 0; position < 8; ++position)
      for (const auto& [valueName, value] : values)
        cases.push_back({std::string(prefix) + names[position] + " " + valueName,
                         withCoefficient(base, position, value)});

  // The point curve: a column (and column 0, where the pass leads back) not finite.
  for (const auto& [valueName, value] : values) {
    cases.push_back({std::string("point curve column 150 ") + valueName,
                     hostileBase().pointCurve().column(150, value), 75 * 0.001 / 30});
    cases.push_back({std::string("point curve column 0 ") + valueName,
                     hostileBase().pointCurve().column(0, value), 225 * 0.001 / 30});
  }

  // Amplitude and phase: amplitude, phase, frequency in turn.
  const char* const dialogNames[] = {"amplitude", "phase", "frequency"};
  for (int slot = 0; slot < 3; ++slot) {
    for (const auto& [valueName, value] : values) {
      TZonePar zone = hostileBase().amplitudePhase(2.0, 0.5, 50.0);
      zone.Dpt[slot] = value;
      cases.push_back({std::string(dialogNames[slot]) + " " + valueName, zone});
    }
  }

  // Times, steps and sampling factors.
  const TZonePar sine = hostileBase().segment(
      {.a = 1, .b = 0, .e = 1, .c = 0, .d = 1, .f = 1, .g = 2, .fnc1 = ZV_FNC_SIN}, 0, 10);
  for (const double t : {kNaN, kInf, -kInf, 1e308, -1e308})
    cases.push_back({"time " + std::to_string(t), sine, t});
  for (const double h : {kNaN, kInf, -kInf, 1e308, 0.0})
    cases.push_back({"step " + std::to_string(h) + ", m 4", sine, 1e-3, h, 4});
  for (const std::int32_t m :
       {0, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()})
    cases.push_back({"sampling factor " + std::to_string(m), sine, 1e-3, 1e-6, m});

  // Sense, resistance and the manager's frequency.
  cases.push_back(
      {"sense 2^31-1 times 1e308",
       hostileBase().segment({.h = 1e308}, 0, 10).sense(std::numeric_limits<std::int32_t>::max())});
  for (const double ohms : {kNaN, kInf, 1e308})
    cases.push_back({"resistance " + std::to_string(ohms),
                     hostileBase().segment({.h = 0.5}, 0, 10).resistance(ohms)});
  for (const double frequency : {kNaN, kInf, -kInf, 1e-320}) {
    Hostile c{"manager frequency " + std::to_string(frequency), sine};
    c.typeEnvCtrl = frequency;
    cases.push_back(c);
  }
  return cases;
}

void arrange(SimulationHost& host, const Hostile& c, double mode) {
  host.setZone(c.zone);
  host.parameters[ZV_PARAM_MODE] = mode;
  host.components[0].TypeEnvCtrl = c.typeEnvCtrl;
  zorvanel::testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", 1, 8);
  zorvanel::testhost::setLibraryEntry(host.libraries[1], "wendralux.dll", 2, 8);
  host.parameters[ZV_PARAM_MANAGER_SWITCH(2)] = 1.0;  // on, for a component whose frequency is set
  host.previousValues[SimulationHost::kEntry] = 0.3;
}

// Every double of `bytes` is finite.
bool allFinite(const Bytes& bytes, std::size_t doubles) {
  for (std::size_t i = 0; i < doubles; ++i) {
    double value;
    std::memcpy(&value, bytes.data() + i * sizeof value, sizeof value);
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// What a call changed, and the host's floating-point state after it.
struct Observed {
  Bytes written;
  FpState after;
};

template <class Call>
Observed underUnmaskedHost(const Call& call, FpState& host) {
  Observed observed;
  {
    const UnmaskedHostFaults unmasked;
    host = unmasked.host();
    observed.written = call();
    observed.after = readFpState();
  }
  return observed;
}

TEST(HostileZone, CalCompoEveryKind) {
  for (const Hostile& c : hostileCases()) {
    for (const std::uint16_t kind : kAllKinds) {
      SCOPED_TRACE(testing::Message() << c.what << ", kind " << kind);
      SimulationHost masked;
      arrange(masked, c, 1.0);
      const FpState maskedBefore = readFpState();
      masked.calCompo(kind, c.t, c.h, c.m);
      EXPECT_EQ(readFpState(), maskedBefore) << "a fully masked host";
      const Bytes reference = masked.written();

      SimulationHost host;
      arrange(host, c, 1.0);
      FpState expected{};
      const Observed observed = underUnmaskedHost(
          [&] {
            host.calCompo(kind, c.t, c.h, c.m);
            return host.written();
          },
          expected);
      EXPECT_EQ(observed.after, expected);
      EXPECT_EQ(observed.written, reference);
      EXPECT_TRUE(allFinite(observed.written, 3 * 4 + 1));
    }
  }
}

TEST(HostileZone, CalOperaBothModes) {
  for (const Hostile& c : hostileCases()) {
    for (const double mode : {1.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
      TResultOpera reference;
      std::memset(&reference, 0xA5, sizeof reference);
      SimulationHost masked;
      arrange(masked, c, mode);
      const FpState maskedBefore = readFpState();
      masked.calOpera(&reference, c.t, c.h, c.m);
      EXPECT_EQ(readFpState(), maskedBefore) << "a fully masked host";

      TResultOpera result;
      std::memset(&result, 0xA5, sizeof result);
      SimulationHost host;
      arrange(host, c, mode);
      FpState expected{};
      const Observed observed = underUnmaskedHost(
          [&] {
            host.calOpera(&result, c.t, c.h, c.m);
            return bytesOf(&result);
          },
          expected);
      EXPECT_EQ(observed.after, expected);
      EXPECT_EQ(observed.written, bytesOf(&reference));
      EXPECT_TRUE(allFinite(observed.written, 8));  // offsets 0 to 56
    }
  }
}

// The first report, as it came: overflow alone unmasked, the platform's own way.
TEST(HostileZone, OverflowUnmaskedByTheHostDoesNotTrap) {
  SimulationHost host;
  host.setZone(hostileBase().segment(
      {.a = 0, .b = kInf, .e = -kInf, .c = 0, .d = 1e300, .f = 1.5, .g = 1, .h = 0}, 0, 10));
  FpState expected{};
  FpState after{};
  {
    const UnmaskedHostFaults unmasked(FE_OVERFLOW);
    expected = unmasked.host();
    host.calCompo(ZV_CALL_STEP, 1e-3, 1e-6, 1);
    after = readFpState();
  }
  EXPECT_EQ(after, expected);
}

}  // namespace
