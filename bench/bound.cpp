// CalCompo written by hand for one waveform, as fast as a correct export can be: every
// step the export takes at every time step, with the waveform's formula written inline.
//
// Each bound does, in this order: the library lock (platform::LockHold, the library's
// own), the floating-point scope (platform::FloatingPointScope), the language stored, the
// checked reads of the operation record, the component and its zone, the source's role,
// the call kind, the host's parameter 19 and the power switch, the component-manager walk
// over the library table (names compared, the Operat bit counted, the manager's switch
// and frequency consulted when it is found), Dt from the time scale, the played-once
// test, the position in the pass, the segment walk by T2 within Ipt and 30 segments, the
// formula, for m != 1 the two samples and the straight line between them, the generator
// sense, the finite check of the value for the host, and the checked writes of kind 5.
//
// What it leaves out: the evaluator's reading of the function codes and exponents from
// the zone (the formula's shape is in the code, as in the inline formula of the
// evaluator benchmarks) with its domain tests and per-step checks (one finite check of
// the result stands for them: with finite coefficients, as here, a fault of any step
// reaches it), the status-flag way for non-finite operands, the other call kinds and the
// point curve.
#include "bound.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/services/host_array.hpp"
#include "host/services/library_state.hpp"
#include "platform/platform.hpp"
#include "waveform/scales.hpp"

namespace zorvanel::bench {
namespace {

// A host array's element, checked: null unless 0 <= index < the count before the first
// element. The bound keeps its own reads apart from the test host and the library on
// purpose: it is the yardstick the export is measured against, and must share none of it.
template <class Element>
[[gnu::always_inline]] inline Element* checked(Element* const* variable, std::int64_t index) {
  if (variable == nullptr) return nullptr;
  Element* first = *variable;
  if (first == nullptr) return nullptr;
  std::int64_t count;
  std::memcpy(&count, reinterpret_cast<const unsigned char*>(first) - sizeof count, sizeof count);
  if (index < 0 || index >= count) return nullptr;
  return first + index;
}

[[gnu::always_inline]] inline bool finite(double value) {
  return std::isfinite(value);
}

// The formulas of the waveforms, segment k at X.
struct Triangle {
  static double at(int, double X, const double* v) { return triangleInline(X, v); }
};
struct Sine {
  static double at(int, double X, const double* v) { return sineInline(X, v); }
};
struct Mixed {
  static double at(int k, double X, const double* v) { return mixedInline(k, X, v); }
};

// The segments at time s: false for a fault.
template <class Formula>
[[gnu::always_inline]] inline bool segmentsAt(const TZonePar& zone, double s, double dt,
                                              double& value) {
  const double period = 10.0 * dt;
  if (!finite(period)) return false;
  const double x = s / period;
  if (!finite(x)) return false;
  const double X = (x - std::floor(x)) * 10.0;
  if (!finite(X)) return false;
  for (int k = 0; k < 30 && 10 * k < zone.Ipt; ++k) {
    const double* v = &zone.Dpt[10 * k];
    if (std::isgreaterequal(v[9], X)) {
      value = Formula::at(k, X, v);
      return finite(value);
    }
  }
  value = 0.0;
  return true;
}

template <class Formula>
[[gnu::always_inline]] inline bool playedAt(const TZonePar& zone, double t, double h,
                                            std::int32_t m, double dt, double& value) {
  if (m == 1) return segmentsAt<Formula>(zone, t, dt, value);
  const double period = h * static_cast<double>(m);
  if (!finite(period)) return false;
  const double samples = t / period;
  if (!finite(samples)) return false;
  const double t0 = std::floor(samples) * period;
  if (!finite(t0)) return false;
  const double t1 = t0 + period;
  if (!finite(t1)) return false;
  double v0, v1;
  if (!segmentsAt<Formula>(zone, t0, dt, v0) || !segmentsAt<Formula>(zone, t1, dt, v1))
    return false;
  value = (t - t0) * (v1 - v0) / period + v0;
  return finite(value);
}

constexpr std::u16string_view kManager = u"wendralux.dll";

template <class Formula>
std::uint8_t bound(std::uint16_t kind, AComposant** components, AOperation** operations,
                   std::uint16_t language, TabLibDll** libraries, std::int32_t operationIndex,
                   double** newValues, double**, double* valueCell, double**, std::int32_t entry,
                   std::intptr_t, std::intptr_t, double time, std::intptr_t, double step,
                   std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::uint16_t* flags,
                   double** parameters, std::int32_t samplingFactor) noexcept {
  const platform::LockHold hold(platform::libraryLock());
  const platform::FloatingPointScope scope{platform::kSseOnlyCode};
  libraryState().storeLanguage(language);

  const AOperation* operation = checked(operations, operationIndex);
  if (operation == nullptr) return 0;
  const AComposant* component = checked(components, operation->OIndCompo);
  if (component == nullptr) return 0;
  const TZonePar* zone = zoneOf(*component);
  if (zone == nullptr || operation->ORole != 0) return 0;
  if (kind != ZV_CALL_STEP_FLAGGED) return 0;  // the kind the benchmark calls

  const double* use = checked(parameters, ZV_PARAM_POWER_SWITCH_USE);
  if (use == nullptr) return 0;
  double value = 0.0;
  if (*use != 2.0 && zone->Dfnc[ZV_DFNC_POWER] != 0) {
    // The component manager.
    std::int64_t managed = 0;
    bool loaded = false;
    for (std::int64_t i = 0;; ++i) {
      const TabLibDll* library = checked(libraries, i);
      if (library == nullptr) break;
      if ((library->Operat & 8) != 0) ++managed;
      if (libraryNameIs(*library, kManager) || library->Handle == 0) {
        loaded = library->Handle != 0;
        break;
      }
    }
    double dt = waveform::timeScaleSeconds(zone->Dfnc[ZV_DFNC_TIME_SCALE]);
    if (loaded && managed >= 1) {
      const double* managerSwitch = checked(parameters, ZV_PARAM_MANAGER_SWITCH(managed));
      if (managerSwitch == nullptr || !(*managerSwitch >= 0.0 && *managerSwitch < 65536.0))
        return 0;
      if (static_cast<std::uint32_t>(*managerSwitch) != 0 && component->TypeEnvCtrl != 1e37) {
        dt = 0.1 / component->TypeEnvCtrl;
        if (!finite(dt)) return 0;
      }
    }
    const double period = 10.0 * dt;
    if (!finite(period)) return 0;
    if (!(time > period && zone->Dfnc[ZV_DFNC_CYCLE] == 0)) {
      if (zone->Dfnc[ZV_DFNC_KIND] != 0) return 0;  // a point curve: not this bound's
      if (!playedAt<Formula>(*zone, time, step, samplingFactor, dt, value)) return 0;
    }
  }
  const double current = static_cast<double>(zone->Dfnc[ZV_DFNC_SENSE]) * value;
  if (!finite(current)) return 0;

  double* fresh = checked(newValues, entry);
  if (valueCell == nullptr || fresh == nullptr || flags == nullptr) return 0;
  *valueCell = current;
  *fresh = current;
  *flags = 4;
  return 0;
}

}  // namespace

CalCompoFunction boundCalCompo(Waveform waveform) {
  switch (waveform) {
    case Waveform::kTriangle:
      return &bound<Triangle>;
    case Waveform::kSine:
    case Waveform::kSampledSine:
      return &bound<Sine>;
    case Waveform::kMixed:
      return &bound<Mixed>;
    case Waveform::kPointCurve:
      break;
  }
  return nullptr;
}

}  // namespace zorvanel::bench
