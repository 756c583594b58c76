// The export end to end: CalCompo through the loaded module, as a host calls it at every
// time step, against the bound (bound.cpp: a hand-written CalCompo doing every step the
// export must, called the same way) and the floor for a locked export (the same waveform
// written inline plus one uncontended lock and unlock of the library's kind of lock).
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "benchmarks.hpp"
#include "bound.hpp"
#include "counting.hpp"
#include "host/services/component_manager.hpp"
#include "platform/platform.hpp"
#include "testhost/source_circuit.hpp"
#include "testhost/test_host.hpp"
#include "waveform/time_step.hpp"
#include "waveforms.hpp"

namespace zorvanel::bench {
namespace {

using testhost::HostArrayBuffer;

static_assert(waveform::timeScaleSeconds(kTimeScaleIndex) == kSecondsPerDivision);

constexpr std::uint16_t kKind = 5;  // value cell, new-value array and flag word
constexpr std::uint16_t kLanguage = 9;
constexpr std::int32_t kStepsPerCycle = 20000;  // two passes, then t starts again at 0
constexpr double kNotWritten = std::numeric_limits<double>::quiet_NaN();

[[nodiscard]] double timeOfStep(std::int32_t step) {
  return static_cast<double>(step) * kStep;
}

// ---- The floor: each waveform written inline --------------------------------------------

double positionInPass(double t) {
  const double x = t / (10.0 * kSecondsPerDivision);
  return (x - std::floor(x)) * 10.0;
}

template <class Formula>
double twoSegmentWave(const TZonePar& zone, double t, Formula formula) {
  const double X = positionInPass(t);
  if (X <= zone.Dpt[9]) return formula(X, zone.Dpt);
  if (X <= zone.Dpt[19]) return formula(X, zone.Dpt + 10);
  return 0.0;
}

double triangleWave(const TZonePar& zone, double t) {
  return twoSegmentWave(zone, t, triangleInline);
}
double sineWave(const TZonePar& zone, double t) {
  return twoSegmentWave(zone, t, sineInline);
}

double mixedWave(const TZonePar& zone, double t) {
  const double X = positionInPass(t);
  for (int k = 0; k < kMixedSegments; ++k)
    if (X <= zone.Dpt[kSegmentValues * k + 9])
      return mixedInline(k, X, zone.Dpt + kSegmentValues * k);
  return 0.0;
}

// Sampled every h*m seconds and interpolated.
double sampledSineWave(const TZonePar& zone, double t) {
  const double period = kStep * kSamplingFactor;
  const double t0 = std::floor(t / period) * period;
  const double v0 = sineWave(zone, t0);
  const double v1 = sineWave(zone, t0 + period);
  return (t - t0) * (v1 - v0) / period + v0;
}

// A locked export at its cheapest: one lock and unlock around the waveform, the value
// times the generator sense written to the host's cell. Not inlined, as an export is not.
template <class Wave>
[[gnu::noinline]] void lockedFloor(const TZonePar& zone, double t, double* cell, Wave wave) {
  const platform::LockHold hold(platform::libraryLock());
  *cell = static_cast<double>(zone.Dfnc[ZV_DFNC_SENSE]) * wave(zone, t);
}

// Calls visit(wave) with the inline waveform of `waveform`, a type of its own so that it
// is inlined into its floor; false for the point curve, whose goal is against (a).
template <class Visit>
bool withInlineWave(Waveform waveform, Visit visit) {
  switch (waveform) {
    case Waveform::kTriangle:
      visit([](const TZonePar& zone, double t) { return triangleWave(zone, t); });
      return true;
    case Waveform::kSine:
      visit([](const TZonePar& zone, double t) { return sineWave(zone, t); });
      return true;
    case Waveform::kMixed:
      visit([](const TZonePar& zone, double t) { return mixedWave(zone, t); });
      return true;
    case Waveform::kSampledSine:
      visit([](const TZonePar& zone, double t) { return sampledSineWave(zone, t); });
      return true;
    case Waveform::kPointCurve:
      break;
  }
  return false;
}

// ---- The host ----------------------------------------------------------------------------

// The host's table of loaded libraries, ended by an empty entry; no component manager.
void fillLibraryTable(HostArrayBuffer<TabLibDll>& libraries, std::uintptr_t bexlumar,
                      std::uintptr_t zorvanel) {
  testhost::setLibraryEntry(libraries[0], "bexlumar.dll", bexlumar);
  testhost::setLibraryEntry(libraries[1], "zorvanel.dll", zorvanel);
}

// One circuit per waveform, each the host simulating a source circuit
// (testhost/source_circuit.hpp) with the host's table of loaded libraries (no component
// manager).
class Host {
 public:
  using Circuit = testhost::SourceCircuit<testhost::PlainMemory>;

  explicit Host(const std::filesystem::path& directory)
      : zorvanel_(directory / testhost::moduleFileName("Zorvanel")),
        bexlumar_(directory / testhost::moduleFileName("Bexlumar")),
        api_(zorvanel_) {
    if (api_.CalCompo == nullptr) throw std::runtime_error("the module has no CalCompo");
    for (std::size_t i = 0; i < kWaveforms.size(); ++i) {
      circuits_[i] = std::make_unique<Circuit>(testhost::simulationCalls(api_));
      Circuit& circuit = *circuits_[i];
      fillLibraryTable(circuit.libraries, bexlumar_.handle(), zorvanel_.handle());
      circuit.setZone(makeZone(kWaveforms[i]));
      circuit.setTimeDomain(true);
    }
    if (api_.PElectro != nullptr)
      api_.PElectro(nullptr, nullptr, kLanguage, circuits_[0]->libraries.variable());
  }

  // One time step of source `i` at time t; the value lands in cell().
  void calCompo(std::size_t i, double t) { call(api_.CalCompo, i, t); }
  // The same step through another function of the export's type.
  void call(CalCompoFunction function, std::size_t i, double t) {
    Circuit& circuit = *circuits_[i];
    circuit.cellArgument = &cell_;
    circuit.flagsArgument = &flags_;
    circuit.calCompoThrough(function, kKind, t, kStep, kWaveforms[i].samplingFactor,
                            Circuit::kSourceRecord, 0, kLanguage);
  }

  [[nodiscard]] const TZonePar& zone(std::size_t i) const { return *circuits_[i]->zone; }
  double& cell() { return cell_; }

 private:
  testhost::LoadedModule zorvanel_;
  testhost::LoadedModule bexlumar_;
  testhost::ZorvanelExports api_;
  std::array<std::unique_ptr<Circuit>, kWaveforms.size()> circuits_;
  double cell_ = 0.0;
  std::uint16_t flags_ = 0;
};

// The module must give the current the floor gives (the point curve: the library's own
// reference walk), or the comparison means nothing.
std::string disagreement(Host& host, std::size_t i) {
  for (const std::int32_t step : {0, 1, 1234, 4999, 5000, 5001, 9999, 10000, 12345, 19999}) {
    const double t = timeOfStep(step);
    host.cell() = kNotWritten;
    host.calCompo(i, t);
    const double ours = host.cell();
    if (!std::isfinite(ours)) return "CalCompo wrote no value at t = " + std::to_string(t) + " s";
    const TZonePar& zone = host.zone(i);
    double expected = kNotWritten;
    if (!withInlineWave(kWaveforms[i].waveform,
                        [&](auto wave) { lockedFloor(zone, t, &expected, wave); })) {
      const auto walked = waveform::pointCurveValueByWalk(zone.Dpt, t, kSecondsPerDivision);
      if (walked) expected = static_cast<double>(zone.Dfnc[ZV_DFNC_SENSE]) * *walked;
    }
    if (!(std::fabs(ours - expected) <= 1e-9 * std::fmax(1.0, std::fabs(expected))))
      return "CalCompo gives " + std::to_string(ours) + " at t = " + std::to_string(t) +
             " s, the reference " + std::to_string(expected);
  }
  return {};
}

// The bound must give the module's current to the bit: its formulas do the same
// arithmetic in the same order, so anything else means it computes something cheaper.
std::string boundDisagreement(Host& host, std::size_t i, CalCompoFunction bound) {
  for (const std::int32_t step : {0, 1, 1234, 4999, 5000, 5001, 9999, 10000, 12345, 19999}) {
    const double t = timeOfStep(step);
    host.cell() = kNotWritten;
    host.calCompo(i, t);
    const double ours = host.cell();
    host.cell() = kNotWritten;
    host.call(bound, i, t);
    const double expected = host.cell();
    if (std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(expected))
      return "the bound gives " + std::to_string(expected) + " at t = " + std::to_string(t) +
             " s, CalCompo " + std::to_string(ours);
  }
  return {};
}

std::string name(std::size_t i, const char* variant) {
  return std::string("CalCompo/") + kWaveforms[i].key + "/" + variant;
}

template <class Wave>
void registerFloor(const std::string& benchmarkName, Waveform waveform, Wave wave) {
  auto zone = std::make_shared<TZonePar>(makeZone(waveform));
  registerCounted(benchmarkName, kStepsPerCycle, [zone, wave, cell = 0.0, step = 0]() mutable {
    lockedFloor(*zone, timeOfStep(step), &cell, wave);
    benchmark::DoNotOptimize(cell);
    if (++step == kStepsPerCycle) step = 0;
  });
}

// ---- Where the time of a call goes -------------------------------------------------------
// The parts of CalCompo measured one by one, with this program's own copies of the
// library's lock, floating-point scope and waveform code (built as the module's are).

struct Parts {
  Parts() : libraries(3), parameters(256) {
    // The manager walk compares names and handles only: any non-zero handle will do.
    fillLibraryTable(libraries, 1, 2);
    parameters[ZV_PARAM_MODE] = 1.0;
    for (std::size_t i = 0; i < kWaveforms.size(); ++i) zones[i] = makeZone(kWaveforms[i]);
  }
  HostArrayBuffer<TabLibDll> libraries;
  HostArrayBuffer<double> parameters;
  std::array<TZonePar, kWaveforms.size()> zones{};
};

void registerParts() {
  auto parts = std::make_shared<Parts>();
  registerCounted("parts/lock_unlock", kStepsPerCycle, [] {
    const platform::LockHold hold(platform::libraryLock());
    benchmark::ClobberMemory();
  });
  registerCounted("parts/floating_point_scope", kStepsPerCycle, [] {
    const platform::FloatingPointScope scope{platform::kSseOnlyCode};
    benchmark::ClobberMemory();
  });
  registerCounted("parts/manager_walk", kStepsPerCycle, [parts] {
    const ComponentManager manager{LibraryTable(parts->libraries.variable()), 1e37};
    const ParameterArray parameters(parts->parameters.variable());
    auto dt = managedTimeScale(manager, parameters, kSecondsPerDivision);
    benchmark::DoNotOptimize(dt);
  });
  for (std::size_t i = 0; i < kWaveforms.size(); ++i) {
    const std::string name = std::string("parts/sourceValue/") + kWaveforms[i].key;
    registerCounted(name, kStepsPerCycle, [parts, i, step = 0]() mutable {
      auto value =
          waveform::sourceValue(parts->zones[i], parts->parameters[ZV_PARAM_POWER_SWITCH_USE],
                                timeOfStep(step), kStep, kWaveforms[i].samplingFactor);
      benchmark::DoNotOptimize(value);
      if (++step == kStepsPerCycle) step = 0;
    });
  }
}

}  // namespace

void registerExportBenchmarks(const std::filesystem::path& moduleDirectory) {
  std::shared_ptr<Host> host;
  std::string loadProblem;
  try {
    host = std::make_shared<Host>(moduleDirectory);
  } catch (const std::exception& failure) {
    loadProblem = failure.what();
  }
  for (std::size_t i = 0; i < kWaveforms.size(); ++i) {
    const std::string problem = host ? disagreement(*host, i) : loadProblem;
    if (!problem.empty()) {
      registerSkipped(name(i, kModule), problem);
    } else {
      registerCounted(name(i, kModule), kStepsPerCycle, [host, i, step = 0]() mutable {
        host->calCompo(i, timeOfStep(step));
        benchmark::DoNotOptimize(host->cell());
        if (++step == kStepsPerCycle) step = 0;
      });
    }
    if (const CalCompoFunction bound = boundCalCompo(kWaveforms[i].waveform)) {
      const std::string boundProblem =
          !problem.empty() ? problem : boundDisagreement(*host, i, bound);
      if (!boundProblem.empty()) {
        registerSkipped(name(i, kBound), boundProblem);
      } else {
        registerCounted(name(i, kBound), kStepsPerCycle,
                        [host, i, function = bound, step = 0]() mutable {
                          // Read afresh at every call, as the export's address is: an
                          // indirect call.
                          benchmark::DoNotOptimize(function);
                          host->call(function, i, timeOfStep(step));
                          benchmark::DoNotOptimize(host->cell());
                          if (++step == kStepsPerCycle) step = 0;
                        });
      }
    }
    // The floor needs no module: it runs whatever became of the module.
    const Waveform waveform = kWaveforms[i].waveform;
    withInlineWave(waveform,
                   [&](auto wave) { registerFloor(name(i, kLockedFloor), waveform, wave); });
  }
  registerParts();
}

}  // namespace zorvanel::bench
