// CalCompo and CalOpera through the loaded module over a million random host set-ups from
// fixed seeds: every call kind, faults, non-finite and signed-zero coefficients, manager
// tables, point curves, sampling factors, bad indices, and hosts that unmask exceptions
// in either unit (SSE and x87), round in a directed mode, flush to zero or come with
// flags raised. Each set-up adds to a digest every byte the call may write and the
// floating-point state it returns with; the digests recorded below are the behaviour
// that work on speed must keep bit for bit.
//
// The digests are per platform: glibc's sin, exp, log... and the Win64 build's (msvcrt.dll's
// exp, log, log10 and pow, our own sin, cos and log2: platform/maths.hpp) may differ in the
// last bit. After a deliberate change of behaviour, the failure message
// prints the new digest of each shard.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "testhost/fp_state.hpp"
#include "testhost/test_host.hpp"
#include "tests/waveform/simulation_host.hpp"
#include "waveform/scales.hpp"

namespace {

using zorvanel::test::FpState;
using zorvanel::test::readFpState;
using zorvanel::test::setFpControl;
using zorvanel::testhost::HostArrayBuffer;

// ---- Random numbers, the same on every platform ------------------------------------------
// xoshiro256** seeded by splitmix64: integers only, so that nothing in the generator
// depends on the runtime's floating-point functions or on the host state under test.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (std::uint64_t& word : state_) {
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  std::uint64_t next() {
    const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 45);
    return result;
  }

  // 0 .. n-1.
  std::uint32_t below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
  }
  std::int32_t between(std::int32_t low, std::int32_t high) {
    return low + static_cast<std::int32_t>(below(static_cast<std::uint32_t>(high - low + 1)));
  }
  bool percent(std::uint32_t p) { return below(100) < p; }

  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::array<std::uint64_t, 4> state_{};
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kSignalingNaN = std::numeric_limits<double>::signaling_NaN();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Values a hand-made zone or a careless host may hold.
const double kHostile[] = {0.0,   -0.0,   1.0,           -1.0,    0.5,      2.0,     10.0, 10000.0,
                           1e300, -1e300, 1e-310,        -1e-310, 2.2e-308, 1.7e308, kInf, -kInf,
                           kNaN,  -kNaN,  kSignalingNaN, 709.0,   -745.0,   1e37,    1e-20};

// A coefficient: mostly a small binary fraction, sometimes any double or a hostile value.
double coefficient(Random& random) {
  const std::uint32_t way = random.below(100);
  if (way < 90) return static_cast<double>(random.between(-64, 64)) / 16.0;
  if (way < 95) {
    // Random mantissa and sign, exponent within a range where products stay finite.
    const std::uint64_t bits =
        (random.next() & 0x800FFFFFFFFFFFFFull) |
        (static_cast<std::uint64_t>(random.between(1023 - 40, 1023 + 40)) << 52);
    return std::bit_cast<double>(bits);
  }
  return random.pick(kHostile);
}

double exponent(Random& random) {
  static const double kExponents[] = {0.0, 1.0, 2.0,  3.0,  -1.0, -2.0, 0.5,   1.5,   -0.5,
                                      7.0, 2.5, 64.0, -0.0, kNaN, kInf, 1e300, -1e300};
  if (random.percent(50)) return 1.0;
  if (random.percent(10)) return coefficient(random);
  return random.pick(kExponents);
}

std::int32_t functionCode(Random& random) {
  static const std::int32_t kOdd[] = {-1, 10, 1000, kIntMin};
  if (random.percent(95)) return random.between(ZV_FNC_NONE, ZV_FNC_SQRT);
  return random.pick(kOdd);
}

// Every kind of zone the host may hold: formula segments, a point curve, amplitude and
// phase values, with control slots in and out of their ranges.
void fillZone(Random& random, TZonePar& zone) {
  static const std::int32_t kPower[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 2, -1};
  static const std::int32_t kSense[] = {-1, -1, 1, 1, 0, 3};
  static const std::int32_t kCycle[] = {1, 1, 1, 0, 0, 2};
  static const std::int32_t kKind[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, -1};
  zone.Dfnc[ZV_DFNC_POWER] = random.pick(kPower);
  zone.Dfnc[ZV_DFNC_SENSE] = random.pick(kSense);
  zone.Dfnc[ZV_DFNC_CYCLE] = random.pick(kCycle);
  zone.Dfnc[ZV_DFNC_KIND] = random.pick(kKind);
  zone.Dfnc[ZV_DFNC_TIME_SCALE] =
      random.percent(95) ? random.between(0, 17) : random.pick({-1, 18, 1000});
  zone.ResInt =
      random.percent(80) ? static_cast<double>(random.between(1, 100000)) : coefficient(random);

  if (zone.Dfnc[ZV_DFNC_KIND] == 1) {
    for (double& column : zone.Dpt)
      column = random.percent(75) ? ZV_MISSING_VALUE : coefficient(random);
    zone.Ipt = 300;
    return;
  }

  // Segments with rising ends over the pass (the last one sometimes short of 10), and
  // now and then an end that is not.
  const std::int32_t segments = random.percent(90) ? random.between(0, 4) : random.between(5, 30);
  zone.Ipt = random.percent(95) ? 10 * segments : random.pick({-10, 7, 1000});
  zone.Ifnc = 3 * segments;
  std::int32_t end = 0;
  for (std::int32_t k = 0; k < segments; ++k) {
    double* v = &zone.Dpt[10 * k];
    v[0] = coefficient(random);
    v[1] = coefficient(random);
    v[2] = exponent(random);
    v[3] = random.percent(50) ? 0.0 : coefficient(random);
    v[4] = random.percent(50) ? 1.0 : coefficient(random);
    v[5] = random.percent(50) ? 1.0 : exponent(random);
    v[6] = coefficient(random);
    v[7] = coefficient(random);
    v[8] = static_cast<double>(end) / 8.0;
    end = k + 1 == segments && random.percent(80) ? 80 : end + random.between(0, 80 / segments + 2);
    v[9] = random.percent(97) ? static_cast<double>(end) / 8.0 : random.pick(kHostile);
    for (int i = 0; i < 3; ++i) zone.Dfnc[3 * k + i] = functionCode(random);
  }
  // Amplitude, phase and frequency in amplitude-and-phase mode.
  if (random.percent(30)) {
    zone.Dpt[0] = coefficient(random);
    zone.Dpt[1] = coefficient(random);
    zone.Dpt[2] = random.percent(80) ? 50.0 : coefficient(random);
  }
}

// A host array's stored count: mostly the real one, sometimes less, none or negative.
std::int64_t storedCount(Random& random, std::size_t real) {
  if (random.percent(96)) return static_cast<std::int64_t>(real);
  return random.pick({std::int64_t{0}, std::int64_t{-3}, static_cast<std::int64_t>(real) - 1});
}

template <class Element>
void setCount(Random& random, HostArrayBuffer<Element>& array) {
  array.resetVariable();
  array.setStoredCount(storedCount(random, array.size()));
  if (random.percent(2)) array.makeNull();
}

// ---- One set-up --------------------------------------------------------------------------

// Everything a host hands to the two exports, laid out once and refilled for every set-up.
struct Setup {
  static constexpr std::size_t kValues = 4;

  TZonePar zone{};
  HostArrayBuffer<AComposant> components{2};
  HostArrayBuffer<AOperation> operations{4};
  HostArrayBuffer<TabLibDll> libraries{4};
  HostArrayBuffer<double> parameters{128};
  HostArrayBuffer<double> newValues{kValues}, keptValues{kValues}, previousValues{kValues};
  double cell = 0.0;
  std::uint16_t flags = 0;
  TResultOpera result{};

  // The call.
  bool opera = false;
  std::uint16_t kind = 0;
  std::uint16_t language = 0;
  std::int32_t operationIndex = 0;
  std::int32_t entry = 0;
  double time = 0.0;
  double step = 0.0;
  std::int32_t samplingFactor = 1;
  double** newArgument = nullptr;
  double** keptArgument = nullptr;
  double** previousArgument = nullptr;
  double* cellArgument = nullptr;
  std::uint16_t* flagsArgument = nullptr;
  TResultOpera* resultArgument = nullptr;
  unsigned hostMxcsr = 0;
  std::uint16_t hostX87Control = 0;
  std::uint16_t hostX87Flags = 0;
  std::uint8_t returned = 0;
};

void fillLibraries(Random& random, Setup& setup) {
  static const char* const kNames[] = {"bexlumar.dll",
                                       "zorvanel.dll",
                                       "wendralux.dll",
                                       "WendraLux.DLL",
                                       "other.dll",
                                       "wendralux.dl",
                                       ""};
  for (std::size_t i = 0; i < setup.libraries.size(); ++i) {
    const bool manager = random.percent(30);
    // One draw a statement: the order in which a call's arguments are evaluated is the
    // compiler's, and the digest must not depend on it.
    const auto operat = static_cast<std::uint16_t>(random.percent(50) ? 8 : random.below(65536));
    const std::uintptr_t handle = random.percent(85) ? 0x10000u + i : 0;
    const char* name = manager ? "wendralux.dll" : random.pick(kNames);
    zorvanel::testhost::setLibraryEntry(setup.libraries[i], name, handle, operat);
  }
  setCount(random, setup.libraries);
}

void fillParameters(Random& random, Setup& setup) {
  static const double kMode[] = {1.0, 1.0, 1.0, 1.0, 0.0, 2.0, -0.0, kNaN};
  static const double kPowerUse[] = {0.0, 0.0, 0.0, 2.0, 1.0, kNaN};
  static const double kSwitch[] = {0.0,     0.0,     1.0,  1.0,  1.0,  1.0,  2.0,  0.5,
                                   65535.9, 65536.0, -1.0, -0.0, kNaN, kInf, 1e10, -1e-300};
  for (std::size_t i = 0; i < setup.parameters.size(); ++i) setup.parameters[i] = 0.0;
  setup.parameters[ZV_PARAM_MODE] = random.pick(kMode);
  setup.parameters[ZV_PARAM_POWER_SWITCH_USE] = random.pick(kPowerUse);
  for (int j = 1; j <= 4; ++j)
    setup.parameters[static_cast<std::size_t>(ZV_PARAM_MANAGER_SWITCH(j))] = random.pick(kSwitch);
  setup.parameters.resetVariable();
  if (random.percent(95)) return;
  setup.parameters.setStoredCount(
      random.pick({std::int64_t{20}, std::int64_t{40}, std::int64_t{0}}));
  if (random.percent(20)) setup.parameters.makeNull();
}

void fillRecords(Random& random, Setup& setup) {
  static const double kFrequency[] = {1e37,   1e37, 1e37, 1e37, 50.0, 1000.0, 1e6,
                                      -100.0, 0.0,  -0.0, kNaN, kInf, 1e-300, 1e300};
  for (std::size_t i = 0; i < setup.components.size(); ++i) {
    AComposant& component = setup.components[i];
    component.RPtr = random.percent(95) ? reinterpret_cast<std::uintptr_t>(&setup.zone) : 0;
    component.TypeEnvCtrl = random.pick(kFrequency);
  }
  setCount(random, setup.components);
  static const std::uint16_t kOtherRole[] = {2, 1, 65535};
  static const std::int32_t kOtherIndex[] = {2, -1, kIntMin};
  for (std::size_t i = 0; i < setup.operations.size(); ++i) {
    AOperation& operation = setup.operations[i];
    operation.ORole = random.percent(90) ? 0 : random.pick(kOtherRole);
    operation.OIndCompo = random.percent(95) ? random.between(0, 1) : random.pick(kOtherIndex);
  }
  setCount(random, setup.operations);
}

// The value arrays, cell and flags hold marks of this set-up, so that what a call leaves
// unwritten shows in the digest as much as what it writes.
void fillOutputs(Random& random, Setup& setup) {
  for (auto* values : {&setup.newValues, &setup.keptValues, &setup.previousValues}) {
    for (std::size_t i = 0; i < values->size(); ++i)
      (*values)[i] = random.percent(80) ? static_cast<double>(random.between(-999, 999))
                                        : random.pick(kHostile);
    setCount(random, *values);
  }
  setup.cell = static_cast<double>(random.between(-999, 999)) + 0.25;
  setup.flags = static_cast<std::uint16_t>(random.below(65536));
  std::memset(&setup.result, static_cast<int>(random.below(256)), sizeof setup.result);

  // The host may pass one array twice, or no array at all.
  auto argument = [&](HostArrayBuffer<double>& own) -> double** {
    const std::uint32_t way = random.below(100);
    if (way < 95) return own.variable();
    if (way < 98)
      return random.pick({&setup.newValues, &setup.keptValues, &setup.previousValues})->variable();
    return nullptr;
  };
  setup.newArgument = argument(setup.newValues);
  setup.keptArgument = argument(setup.keptValues);
  setup.previousArgument = argument(setup.previousValues);
  setup.cellArgument = random.percent(98) ? &setup.cell : nullptr;
  setup.flagsArgument = random.percent(98) ? &setup.flags : nullptr;
  setup.resultArgument = random.percent(98) ? &setup.result : nullptr;
}

void fillCall(Random& random, Setup& setup) {
  static const std::uint16_t kComputing[] = {ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP,
                                             ZV_CALL_STEP_FLAGGED};
  static const std::uint16_t kOtherKind[] = {ZV_CALL_CLEAR, ZV_CALL_CLEAR_TOO, ZV_CALL_FLAG, 0, 7,
                                             65535};
  static const double kOtherStep[] = {1e-9, 1e-3, 2.5e-7, 0.0, -1e-6, kNaN, kInf, 1e-320, -0.0};
  static const std::int32_t kOtherFactor[] = {2, 4, 4, 7, 0, -1, -4, 1000000, kIntMin, kIntMax};
  static const double kTimes[] = {0.0, -0.0, kNaN, kInf, -kInf, 1e300, -1e-300, 1e-320};
  setup.opera = random.percent(25);
  setup.kind = random.percent(80) ? random.pick(kComputing) : random.pick(kOtherKind);
  setup.language = static_cast<std::uint16_t>(random.below(20));
  setup.operationIndex = random.percent(95) ? random.between(0, 3) : random.pick({-1, 4, 1000});
  setup.entry = random.percent(95) ? random.between(0, 3) : random.pick({-1, 4});
  setup.step = random.percent(85) ? 1e-6 : random.pick(kOtherStep);
  setup.samplingFactor = random.percent(70) ? 1 : random.pick(kOtherFactor);
  const std::uint32_t way = random.below(100);
  if (way < 85) {
    setup.time = static_cast<double>(random.between(-30000, 60000)) * 1e-6;
  } else if (way < 93) {
    // The end of a pass exactly, and times around it.
    const double pass = 10.0 * zorvanel::waveform::timeScaleSeconds(random.between(0, 17));
    setup.time = pass * static_cast<double>(random.between(-2, 3));
  } else {
    setup.time = random.pick(kTimes);
  }
}

// The host's MXCSR: often the default, else exceptions unmasked at random, a directed
// rounding, flush-to-zero, denormals-are-zero and flags already raised.
unsigned hostMxcsr(Random& random) {
  constexpr unsigned kDefault = 0x1F80;
  const unsigned flags = random.percent(30) ? static_cast<unsigned>(random.below(64)) : 0;
  if (random.percent(40)) return kDefault | flags;
  const unsigned masks = static_cast<unsigned>(random.below(64)) << 7;
  const unsigned rounding = static_cast<unsigned>(random.below(4)) << 13;
  unsigned mxcsr = masks | rounding | flags;
  if (random.percent(30)) mxcsr |= 1u << 15;  // flush to zero
  if (random.percent(30)) mxcsr |= 1u << 6;   // denormals are zero
  return mxcsr;
}

// The host's x87 words: often the default, else exceptions unmasked at random, another
// precision and a directed rounding, with flags raised among the masked exceptions only
// (an unmasked one pending would trap at the host's own next x87 instruction).
void hostX87(Random& random, Setup& setup) {
  constexpr std::uint16_t kDefault = 0x037F;
  if (random.percent(40)) {
    setup.hostX87Control = kDefault;
  } else {
    const std::uint32_t masks = random.below(64);
    const std::uint32_t precision = random.below(4) << 8;
    const std::uint32_t rounding = random.below(4) << 10;
    setup.hostX87Control = static_cast<std::uint16_t>(0x0040 | masks | precision | rounding);
  }
  setup.hostX87Flags =
      random.percent(30)
          ? static_cast<std::uint16_t>(random.below(64) & setup.hostX87Control & 0x3F)
          : 0;
}

void fillSetup(Random& random, Setup& setup) {
  fillZone(random, setup.zone);
  fillLibraries(random, setup);
  fillParameters(random, setup);
  fillRecords(random, setup);
  fillOutputs(random, setup);
  fillCall(random, setup);
  setup.hostMxcsr = hostMxcsr(random);
  hostX87(random, setup);
}

// ---- The call under the host's floating-point state --------------------------------------

// Nothing of this program computes between setting the host's state and reading it back:
// every argument is in memory before, and the barriers keep the compiler from moving
// arithmetic across.
[[gnu::noinline]] FpState callUnderHostState(const zorvanel::test::SimulationExports& exports,
                                             Setup& s, const FpState& ours) {
  FpState host = ours;
  host.mxcsr = s.hostMxcsr;
  host.x87Control = s.hostX87Control;
  asm volatile("" : : : "memory");
  setFpControl(host);
  zorvanel::test::raiseX87Flags(s.hostX87Flags);
  asm volatile("" : : : "memory");
  if (s.opera) {
    s.returned = exports.calOpera(s.components.variable(), s.operations.variable(), 0, 0, 0, 0,
                                  s.operationIndex, 0, s.resultArgument, 0, s.samplingFactor,
                                  s.time, 0, s.step, 0, s.parameters.variable());
  } else {
    s.returned =
        exports.calCompo(s.kind, s.components.variable(), s.operations.variable(), s.language,
                         s.libraries.variable(), s.operationIndex, s.newArgument, s.keptArgument,
                         s.cellArgument, s.previousArgument, s.entry, 0, 0, s.time, 0, s.step, 0, 0,
                         0, 0, s.flagsArgument, s.parameters.variable(), s.samplingFactor);
  }
  asm volatile("" : : : "memory");
  const FpState after = readFpState();
  setFpControl(ours);
  asm volatile("" : : : "memory");
  return after;
}

// ---- The digest --------------------------------------------------------------------------

class Digest {
 public:
  void add(std::uint64_t word) {
    value_ = (value_ ^ word) * 0x100000001B3ull;
    value_ ^= value_ >> 29;
  }
  template <class Record>
  void addBytes(const Record& record) {
    std::array<unsigned char, sizeof(Record)> bytes;
    std::memcpy(bytes.data(), &record, sizeof record);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, std::min<std::size_t>(8, bytes.size() - i));
      add(word);
    }
  }
  [[nodiscard]] std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// What the exports may change: the value arrays, the cell, the flag word, the result
// record, the returned value and the floating-point state. The x87 status word counts by
// its exception bits only: the condition codes and the stack top are scratch.
void addOutcome(Digest& digest, const Setup& s, const FpState& after) {
  for (const auto* values : {&s.newValues, &s.keptValues, &s.previousValues})
    for (std::size_t i = 0; i < Setup::kValues; ++i)
      digest.add(std::bit_cast<std::uint64_t>(values->data()[i]));
  digest.add(std::bit_cast<std::uint64_t>(s.cell));
  digest.add(s.flags);
  digest.addBytes(s.result);
  digest.add(s.returned);
  digest.add(after.mxcsr);
  digest.add(after.x87Control);
  digest.add(after.x87Status & 0xFFu);
}

// What the exports only read: the zone and the records, as the set-up left them.
struct Inputs {
  TZonePar zone;
  std::array<AComposant, 2> components;
  std::array<AOperation, 4> operations;
  std::array<TabLibDll, 4> libraries;
  std::array<double, 128> parameters;

  static void take(const Setup& s, Inputs& inputs) {
    inputs.zone = s.zone;
    std::memcpy(inputs.components.data(), s.components.data(), sizeof inputs.components);
    std::memcpy(inputs.operations.data(), s.operations.data(), sizeof inputs.operations);
    std::memcpy(inputs.libraries.data(), s.libraries.data(), sizeof inputs.libraries);
    std::memcpy(inputs.parameters.data(), s.parameters.data(), sizeof inputs.parameters);
  }
  [[nodiscard]] bool sameAs(const Setup& s) const {
    return std::memcmp(&zone, &s.zone, sizeof zone) == 0 &&
           std::memcmp(components.data(), s.components.data(), sizeof components) == 0 &&
           std::memcmp(operations.data(), s.operations.data(), sizeof operations) == 0 &&
           std::memcmp(libraries.data(), s.libraries.data(), sizeof libraries) == 0 &&
           std::memcmp(parameters.data(), s.parameters.data(), sizeof parameters) == 0;
  }
};

struct ShardOutcome {
  std::uint64_t digest;
  std::uint64_t computed;        // set-ups that wrote a computed current
  std::uint64_t left;            // set-ups that wrote nothing at all
  std::int64_t firstInputWrite;  // the first set-up that changed an input, or -1
};

ShardOutcome runShard(std::uint64_t seed, std::uint64_t setups) {
  const auto exports = zorvanel::test::loadedSimulationExports();
  const FpState ours = readFpState();
  Random random(seed);
  auto setup = std::make_unique<Setup>();
  auto inputs = std::make_unique<Inputs>();
  Digest digest;
  ShardOutcome outcome{0, 0, 0, -1};
  for (std::uint64_t n = 0; n < setups; ++n) {
    Setup& s = *setup;
    fillSetup(random, s);
    Inputs::take(s, *inputs);
    const double cellBefore = s.cell;
    const std::uint16_t flagsBefore = s.flags;
    const TResultOpera resultBefore = s.result;
    const double newBefore = s.newValues.data()[s.entry & 3];
    const FpState after = callUnderHostState(exports, s, ours);
    addOutcome(digest, s, after);

    const bool cellSame = std::memcmp(&cellBefore, &s.cell, sizeof cellBefore) == 0;
    const bool resultSame = std::memcmp(&resultBefore, &s.result, sizeof resultBefore) == 0;
    if (cellSame && flagsBefore == s.flags && resultSame) ++outcome.left;
    const bool computedKind =
        s.kind == ZV_CALL_STEP_PREVIOUS || s.kind == ZV_CALL_STEP || s.kind == ZV_CALL_STEP_FLAGGED;
    if (s.opera ? !resultSame
                : computedKind && std::memcmp(&newBefore, &s.newValues.data()[s.entry & 3],
                                              sizeof newBefore) != 0)
      ++outcome.computed;
    if (outcome.firstInputWrite < 0 && !inputs->sameAs(s))
      outcome.firstInputWrite = static_cast<std::int64_t>(n);
  }
  outcome.digest = digest.value();
  return outcome;
}

// ---- The recorded digests ----------------------------------------------------------------

constexpr std::uint64_t kSetupsPerShard = 131072;  // 8 shards: 1 048 576 set-ups

struct Shard {
  std::uint64_t seed;
  std::uint64_t linuxDigest;
  std::uint64_t win64Digest;
};

// clang-format off
constexpr Shard kShards[] = {
    // seed       Linux               Win64
    {0x5EED0001, 0x3133ED8E7A3CC804, 0x49892B68D0378952},
    {0x5EED0002, 0x5B1BA1441D7832C0, 0xD9A1677FEE097465},
    {0x5EED0003, 0xD77118698B72C0A6, 0xB9790CC71A516AD4},
    {0x5EED0004, 0xC26FB2C686E2CA8E, 0x1AFA0C80D633BD56},
    {0x5EED0005, 0xA8F112B637676B69, 0x748D699B6FD6448A},
    {0x5EED0006, 0x912DF3AA68E89EAB, 0x7303CA9BA47B39D8},
    {0x5EED0007, 0x0D5BAA98C7786018, 0xF06E59A319245E3B},
    {0x5EED0008, 0xDE4CEA7BF4740405, 0x5D146F597FBC866F},
};
// clang-format on

class TimeStepDigest : public testing::TestWithParam<std::size_t> {};

TEST_P(TimeStepDigest, SameBytesAndStateAsRecorded) {
  const Shard& shard = kShards[GetParam()];
#if defined(_WIN32)
  const std::uint64_t expected = shard.win64Digest;
#else
  const std::uint64_t expected = shard.linuxDigest;
#endif
  const ShardOutcome outcome = runShard(shard.seed, kSetupsPerShard);
  char digest[32];
  std::snprintf(digest, sizeof digest, "0x%016" PRIX64, outcome.digest);
  EXPECT_EQ(outcome.digest, expected) << "digest of shard " << GetParam() << ": " << digest;
  EXPECT_EQ(outcome.firstInputWrite, -1) << "a call changed a record it only reads";
  // The generator reaches both ways out: computed values and calls stopped early.
  EXPECT_GT(outcome.computed, kSetupsPerShard / 5);
  EXPECT_GT(outcome.left, kSetupsPerShard / 5);
}

INSTANTIATE_TEST_SUITE_P(Shards, TimeStepDigest,
                         testing::Range<std::size_t>(0, std::size(kShards)));

}  // namespace
