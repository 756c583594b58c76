// The source value at a simulated time: time scale, segment walk, point curve and
// sampling, as pure functions of the zone and the time. The host's records (its
// parameter array, the component manager's frequency) are read by the export side, which
// hands in plain values.
//
// Every function here answers with std::optional<double>: no value means the host's call
// ends without writing it, for an arithmetic fault (as EquaCouElec reports them). Time
// arithmetic (the position in the pass, the sampling
// period) faults on any result that is not finite: its operands are the host's time,
// step and frequency, and a NaN or an infinity there has no meaningful position.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "waveform/outcome.hpp"
#include "waveform/scales.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::waveform {

namespace detail {
[[nodiscard]] Outcome segmentValue(const TZonePar& zone, double s, double dt) noexcept;
[[nodiscard]] Outcome pointCurveValue(std::span<const double, 300> dpt, double t,
                                      double dt) noexcept;
[[nodiscard]] Outcome pointCurveValueByWalk(std::span<const double, 300> dpt, double t,
                                            double dt) noexcept;
// The waveform played at time t, one pass lasting 10*dt: 0 after the first pass without
// endless cycle, else the point curve or the segments (sampled every h*m seconds and
// interpolated when m != 1).
[[nodiscard]] Outcome playedValue(const TZonePar& zone, double t, double h, std::int32_t m,
                                  double dt) noexcept;

// The source value at time t before the generator sense. `powerSwitchUse` is the host's
// parameter 19: 2.0 means the power switch is out of use and the source gives nothing,
// as it does with its switch off. Dt is the zone's time scale as `timeScale` returns it
// (an Outcome from the scale's seconds: the component manager may replace it or fault);
// it is asked only for a source that is on.
template <class TimeScale>
[[nodiscard]] Outcome sourceValue(const TZonePar& zone, double powerSwitchUse, double t, double h,
                                  std::int32_t m, const TimeScale& timeScale) noexcept {
  if (powerSwitchUse == 2.0 || zone.Dfnc[ZV_DFNC_POWER] == 0) return Outcome::of(0.0);
  const Outcome dt = timeScale(timeScaleSeconds(zone.Dfnc[ZV_DFNC_TIME_SCALE]));
  if (!dt.ok()) return dt;
  return playedValue(zone, t, h, m, dt.value);
}

// The time scale as the zone's index gives it.
inline constexpr auto kZoneTimeScale = [](double seconds) noexcept { return Outcome::of(seconds); };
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

// The source value at time t before the generator sense, on the zone's own time scale:
// 0 when `powerSwitchUse` (the host's parameter 19) is 2.0 or the power switch is off;
// 0 after the first pass without endless cycle; else the point curve, or the segments
// (sampled every h*m seconds and interpolated when m != 1).
[[nodiscard]] inline std::optional<double> sourceValue(const TZonePar& zone, double powerSwitchUse,
                                                       double t, double h,
                                                       std::int32_t m) noexcept {
  return detail::asOptional(
      detail::sourceValue(zone, powerSwitchUse, t, h, m, detail::kZoneTimeScale));
}

}  // namespace zorvanel::waveform
