#include "waveform/time_step.hpp"

#include <algorithm>
#include <cmath>

#include "waveform/column_scan.hpp"
#include "waveform/evaluator.hpp"
#include "waveform/fault_check.hpp"

namespace zorvanel::waveform {

namespace {

constexpr std::size_t kMaxSegments = 30;
constexpr int kColumns = detail::kCurveColumns;
constexpr double kColumnsPerDivision = 30.0;
constexpr double kDivisionsPerPass = 10.0;

using detail::Outcome;

// Time arithmetic: any result that is not finite is a fault.
Outcome finite(double result) {
  if (FiniteOperands::faulted(result)) return Outcome::none();
  return Outcome::of(result);
}

// X, the position within the pass in divisions (0 <= X < 10 up to rounding): times
// outside the first pass, negative ones included, fall back into it.
Outcome passPosition(double s, double dt) {
  const Outcome period = finite(kDivisionsPerPass * dt);
  if (!period.ok()) return period;
  const Outcome x = finite(s / period.value);
  if (!x.ok()) return x;
  return finite((x.value - std::floor(x.value)) * kDivisionsPerPass);
}

// tau, the time within the pass in seconds, as t - floor(t / (10*Dt)) * 10 * Dt.
Outcome timeInPass(double t, double dt) {
  const Outcome period = finite(kDivisionsPerPass * dt);
  if (!period.ok()) return period;
  const Outcome passes = finite(t / period.value);
  if (!passes.ok()) return passes;
  return finite(t - std::floor(passes.value) * kDivisionsPerPass * dt);
}

// The time of a point-curve column; both curve functions compute it this one way.
double columnTime(int column, double dt) {
  return static_cast<double>(column) * dt / kColumnsPerDivision;
}

// The value at tau of the straight line through (t0, v0) and (t1, v1).
Outcome lineAt(double t0, double v0, double t1, double v1, double tau) {
  return checkedArithmetic(
      [=](auto check) -> Outcome {
        const double startT = check.operand(t0);
        const double start = check.operand(v0);
        const double endT = check.operand(t1);
        const double end = check.operand(v1);
        const double at = check.operand(tau);
        const double slope = (end - start) / (endT - startT);
        if (check.faulted(slope)) return Outcome::none();
        const double intercept = (start * endT - end * startT) / (endT - startT);
        if (check.faulted(intercept)) return Outcome::none();
        const double result = slope * at + intercept;
        if (check.faulted(result)) return Outcome::none();
        return Outcome::of(result);
      },
      [&] { return allFinite(t0, v0, t1, v1, tau); });
}

bool isEmptyColumn(double value) {
  return value == kMissingValue;
}

Outcome walkColumns(std::span<const double, 300> dpt, double tau, double dt) {
  // Column 0 is not the starting point: the walk starts from (0 s, 0 A).
  double previousTime = 0.0;
  double previousValue = 0.0;
  for (int i = 1; i < kColumns; ++i) {
    const double stored = dpt[static_cast<std::size_t>(i)];
    if (isEmptyColumn(stored)) continue;
    const double columnT = columnTime(i, dt);
    if (columnT == tau) return Outcome::of(stored);
    if (columnT > tau) return lineAt(previousTime, previousValue, columnT, stored, tau);
    previousTime = columnT;
    previousValue = stored;
  }
  // The end of the pass leads back to column 0's value.
  return lineAt(previousTime, previousValue, kDivisionsPerPass * dt, dpt[0], tau);
}

// The first column of 1..299 whose time is at or after tau; 300 when there is none.
// Column times never fall as the column rises (dt > 0), so the estimate only needs
// correcting by the exact times on either side.
int firstColumnAtOrAfter(double tau, double dt) {
  int column = 1;
  if (tau > 0.0) {
    const double estimate = tau / dt * kColumnsPerDivision;
    column = estimate >= kColumns ? kColumns : std::max(1, static_cast<int>(std::ceil(estimate)));
  }
  while (column > 1 && columnTime(column - 1, dt) >= tau) --column;
  while (column < kColumns && columnTime(column, dt) < tau) ++column;
  return column;
}

// The straight line from the sample `start` to the sample `end` one period later, at
// `elapsed` into the (finite) period. With finite samples, a fault of any step reaches the
// result (an infinite rise stays infinite over a finite period), so one check of the
// result stands for the checks of the steps; the status flags tell only for samples that
// are not finite.
Outcome lineBetweenSamples(double start, double end, double elapsed, double period) {
  const double result = elapsed * (end - start) / period + start;
  if (!FiniteOperands::faulted(result)) [[likely]]
    return Outcome::of(result);
  // An elapsed time that is not finite is the time arithmetic's fault, found first.
  if (allFinite(start, end) || !std::isfinite(elapsed)) return Outcome::none();
  return withStatusFlags([=](auto check) -> Outcome {
    const double from = check.operand(start);
    const double to = check.operand(end);
    const double rise = check.operand(elapsed) * (to - from);
    if (check.faulted(rise)) return Outcome::none();
    const double slope = rise / check.operand(period);
    if (check.faulted(slope)) return Outcome::none();
    const double value = slope + from;
    if (check.faulted(value)) return Outcome::none();
    return Outcome::of(value);
  });
}

// The formula value sampled every P = h*m seconds: the straight line between the samples
// on either side of t.
Outcome sampledSegmentValue(const TZonePar& zone, double t, double dt, double h, std::int32_t m) {
  const Outcome period = finite(h * static_cast<double>(m));
  if (!period.ok()) return period;
  const Outcome samples = finite(t / period.value);
  if (!samples.ok()) return samples;
  // One check for both sample times: t1 is not finite when t0 is not. Before either
  // sample, so that a fault found here leaves the runtime's functions uncalled.
  const double t0 = std::floor(samples.value) * period.value;
  const Outcome t1 = finite(t0 + period.value);
  if (!t1.ok()) return t1;
  const Outcome v0 = detail::segmentValue(zone, t0, dt);
  if (!v0.ok()) return v0;
  const Outcome v1 = detail::segmentValue(zone, t1.value, dt);
  if (!v1.ok()) return v1;
  // t - t0 unchecked: one that is not finite leaves the line not finite.
  return lineBetweenSamples(v0.value, v1.value, t - t0, period.value);
}

}  // namespace

Outcome detail::segmentValue(const TZonePar& zone, double s, double dt) noexcept {
  const Outcome X = passPosition(s, dt);
  if (!X.ok()) return X;
  const std::span<const double, 300> dpt(zone.Dpt);
  // However large Ipt is, the zone holds 30 segments.
  for (std::size_t k = 0; k < kMaxSegments && static_cast<std::int64_t>(10 * k) < zone.Ipt; ++k) {
    const auto segment = dpt.subspan(10 * k).first<10>();
    // The end T2 alone chooses the segment; its start T1 is not consulted.
    if (std::isgreaterequal(segment[9], X.value)) {
      const auto fnc = std::span<const std::int32_t>(zone.Dfnc).subspan(3 * k).first<3>();
      return detail::evaluateSegment(fnc, segment, X.value);
    }
  }
  return Outcome::of(0.0);
}

Outcome detail::pointCurveValueByWalk(std::span<const double, 300> dpt, double t,
                                      double dt) noexcept {
  const Outcome tau = timeInPass(t, dt);
  if (!tau.ok()) return tau;
  return walkColumns(dpt, tau.value, dt);
}

Outcome detail::pointCurveValue(std::span<const double, 300> dpt, double t, double dt) noexcept {
  const Outcome inPass = timeInPass(t, dt);
  if (!inPass.ok()) return inPass;
  const double tau = inPass.value;
  // Only a negative Dt (a negative manager frequency) makes column times fall.
  if (!(dt > 0.0)) return walkColumns(dpt, tau, dt);

  // The walk stops at the first stored column at or after tau; every stored column
  // before it lies before tau and the last of them is the previous point.
  const int first = firstColumnAtOrAfter(tau, dt);
  const auto [previous, next] = detail::storedNeighbours(dpt.data(), first);
  const double previousTime = previous >= 1 ? columnTime(previous, dt) : 0.0;
  const double previousValue = previous >= 1 ? dpt[static_cast<std::size_t>(previous)] : 0.0;

  if (next < kColumns) {
    const double stored = dpt[static_cast<std::size_t>(next)];
    const double columnT = columnTime(next, dt);
    if (columnT == tau) return Outcome::of(stored);
    return lineAt(previousTime, previousValue, columnT, stored, tau);
  }
  return lineAt(previousTime, previousValue, kDivisionsPerPass * dt, dpt[0], tau);
}

Outcome detail::playedValue(const TZonePar& zone, double t, double h, std::int32_t m,
                            double dt) noexcept {
  const Outcome period = finite(kDivisionsPerPass * dt);
  if (!period.ok()) return period;
  // Played once: nothing after the pass; t exactly 10*Dt is still X = 0.
  if (t > period.value && zone.Dfnc[ZV_DFNC_CYCLE] == 0) return Outcome::of(0.0);

  if (zone.Dfnc[ZV_DFNC_KIND] != 0) return detail::pointCurveValue(zone.Dpt, t, dt);
  if (m == 1) return detail::segmentValue(zone, t, dt);
  return sampledSegmentValue(zone, t, dt, h, m);
}

}  // namespace zorvanel::waveform
