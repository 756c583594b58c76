// The source value at a simulated time: time scale, segment walk, point curve, sampling
// and the component-manager frequency.
//
// Every function here answers with std::optional<double>: no value means the host's call
// ends without writing it, for an arithmetic fault (as EquaCouElec reports them) or for a
// failed check of a host array. Time arithmetic (the position in the pass, the sampling
// period) faults on any result that is not finite: its operands are the host's time,
// step and frequency, and a NaN or an infinity there has no meaningful position.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "hostrecords/host_array.hpp"
#include "waveform/outcome.hpp"
#include "waveform/scales.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::waveform {

// What the component manager needs to drive the period (CalCompo only).
struct ComponentManager {
  LibraryTable libraries;
  double typeEnvCtrl;  // the component's frequency in Hz; 1e37 means not set
};

namespace detail {
[[nodiscard]] Outcome segmentValue(const TZonePar& zone, double s, double dt) noexcept;
[[nodiscard]] Outcome pointCurveValue(std::span<const double, 300> dpt, double t,
                                      double dt) noexcept;
[[nodiscard]] Outcome pointCurveValueByWalk(std::span<const double, 300> dpt, double t,
                                            double dt) noexcept;
[[nodiscard]] Outcome managedTimeScale(const ComponentManager& manager,
                                       const ParameterArray& parameters, double scaleDt) noexcept;
[[nodiscard]] Outcome sourceValue(const TZonePar& zone, const ParameterArray& parameters, double t,
                                  double h, std::int32_t m,
                                  const ComponentManager* manager) noexcept;
}  // namespace detail

// The value of the stored formula segments at time s (seconds), one pass lasting 10*dt:
// the first segment (of at most 30, while 10k < Ipt) whose end T2 is at least the
// position X in the pass, evaluated at X; 0 when no segment qualifies.
[[nodiscard]] inline std::optional<double> segmentValue(const TZonePar& zone, double s,
                                                        double dt) noexcept {
  return detail::asOptional(detail::segmentValue(zone, s, dt));
}

// The point curve (`Dpt`[i] at column time i*dt/30, 10000 for an empty column) at time t:
// the straight line through the stored points on either side of the position in the
// pass, starting from (0 s, 0 A) and leading back to `Dpt`[0] at 10*dt.
// Goes straight to the columns around that position and searches outwards across empty
// columns only; bit for bit the result of pointCurveValueByWalk.
[[nodiscard]] inline std::optional<double> pointCurveValue(std::span<const double, 300> dpt,
                                                           double t, double dt) noexcept {
  return detail::asOptional(detail::pointCurveValue(dpt, t, dt));
}
// The same value by the plain walk over columns 1 to 299: the reference of the above.
[[nodiscard]] inline std::optional<double> pointCurveValueByWalk(std::span<const double, 300> dpt,
                                                                 double t, double dt) noexcept {
  return detail::asOptional(detail::pointCurveValueByWalk(dpt, t, dt));
}

// Dt once the component manager has had its say: 0.1 / TypeEnvCtrl when its switch is on,
// else `scaleDt`. The switch is the host parameter 30*j, j counting the library-table
// entries with the Operat bit of value 8 up to the entry named "wendralux.dll" (or the
// first empty one, or the table's end). No value when that parameter is missing or is
// not a number in [0, 65536), or when 0.1 / TypeEnvCtrl faults.
[[nodiscard]] inline std::optional<double> managedTimeScale(const ComponentManager& manager,
                                                            const ParameterArray& parameters,
                                                            double scaleDt) noexcept {
  return detail::asOptional(detail::managedTimeScale(manager, parameters, scaleDt));
}

// The source value at time t before the generator sense: 0 when host parameter 19 is
// 2.0 or the power switch is off; 0 after the first pass without endless cycle; else the
// point curve, or the segments (sampled every h*m seconds and interpolated when m != 1).
// Dt comes from the time scale index, or first from the manager when one is given.
[[nodiscard]] inline std::optional<double> sourceValue(
    const TZonePar& zone, const ParameterArray& parameters, double t, double h, std::int32_t m,
    const std::optional<ComponentManager>& manager = std::nullopt) noexcept {
  return detail::asOptional(
      detail::sourceValue(zone, parameters, t, h, m, manager ? &*manager : nullptr));
}

}  // namespace zorvanel::waveform
