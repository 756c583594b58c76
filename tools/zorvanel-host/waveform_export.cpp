#include "waveform_export.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "tool_error.hpp"
#include "waveform/evaluator.hpp"
#include "waveform/scales.hpp"

namespace zorvanel::hosttool {

namespace {

// Probes per piece when a piece is first looked at, and on each later split: enough that
// a curve bending several times inside a piece is not taken for a straight one.
constexpr int kFirstProbes = 16;
constexpr int kSplitProbes = 8;

double interpolate(const WavePoint& a, const WavePoint& b, double t) {
  return a.value + (b.value - a.value) * ((t - a.t) / (b.t - a.t));
}

class PassBuilder {
 public:
  PassBuilder(const CurrentAt& current, double tolerance, std::size_t maxPoints)
      : current_(current), tolerance_(tolerance), maxPoints_(maxPoints) {}

  double at(double t) const {
    const double value = current_(t);
    if (std::isnan(value))
      throw ToolError(kExitLibrary, "the library computes no current at t = " + spiceNumber(t) +
                                        " s (an arithmetic fault in the waveform)");
    return value;
  }

  void push(WavePoint point) {
    if (points_.size() >= maxPoints_)
      throw ToolError(kExitUsage, "the tolerance asks for more than " + std::to_string(maxPoints_) +
                                      " points; give a larger --tolerance");
    points_.push_back(point);
  }

  // Adds the points strictly inside (from, to) that keep the line within the tolerance.
  void split(const WavePoint& from, const WavePoint& to, int probes) {
    if (to.t - from.t <= 2 * kJumpWidth) return;
    double worst = 0;
    for (int k = 1; k < probes; ++k) {
      const double t = from.t + (to.t - from.t) * k / probes;
      worst = std::max(worst, std::fabs(at(t) - interpolate(from, to, t)));
    }
    if (worst <= tolerance_) return;
    const double middle = from.t + (to.t - from.t) / 2;
    const WavePoint half{middle, at(middle)};
    split(from, half, kSplitProbes);
    push(half);
    split(half, to, kSplitProbes);
  }

  std::vector<WavePoint> points_;

 private:
  const CurrentAt& current_;
  double tolerance_;
  std::size_t maxPoints_;
};

}  // namespace

PassShape passShape(const TZonePar& zone) {
  PassShape shape;
  const double dt = waveform::timeScaleSeconds(zone.Dfnc[ZV_DFNC_TIME_SCALE]);
  shape.period = 10 * dt;
  shape.endless = zone.Dfnc[ZV_DFNC_CYCLE] == 1;
  if (zone.Dfnc[ZV_DFNC_POWER] == 0) return shape;
  shape.pointCurve = zone.Dfnc[ZV_DFNC_KIND] != 0;
  if (shape.pointCurve) {
    // Each stored column is a corner of the curve; the module puts column i at i*dt/30.
    for (int i = 1; i < 300; ++i)
      if (zone.Dpt[i] != waveform::kMissingValue) shape.corners.push_back(i * dt / 30);
  } else {
    // The walk takes the first segment whose end is at or after the position: a segment
    // ending before an earlier one's end is never reached, and the value changes formula
    // only at an end beyond every earlier end.
    double reached = 0;
    for (int k = 0; k < 30 && 10 * k < zone.Ipt; ++k) {
      const double end = zone.Dpt[10 * k + 9];
      if (!std::isfinite(end) || end <= reached) continue;
      reached = end;
      if (end < 10) shape.corners.push_back(end * dt);
      if (end >= 10) break;
    }
  }
  std::sort(shape.corners.begin(), shape.corners.end());
  std::erase_if(shape.corners, [&](double t) { return !(t > 0 && t < shape.period); });
  shape.corners.erase(std::unique(shape.corners.begin(), shape.corners.end()), shape.corners.end());
  return shape;
}

std::vector<double> breakpointTimes(const PassShape& shape, const CurrentAt& current,
                                    double jumpWidth, double tolerance) {
  std::vector<double> corners = shape.corners;
  if (shape.pointCurve) {
    // Between two columns the curve is straight: a column where the slope goes on is none.
    std::vector<double> bent;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const double before = i == 0 ? 0 : corners[i - 1];
      const double after = i + 1 == corners.size() ? shape.period : corners[i + 1];
      const double value = current(corners[i]);
      const double left = (value - current(before)) / (corners[i] - before);
      const double right = (current(after) - value) / (after - corners[i]);
      if (std::fabs(left - right) > 1e-12 * std::max(std::fabs(left), std::fabs(right)))
        bent.push_back(corners[i]);
    }
    corners = std::move(bent);
  }
  corners.push_back(shape.period);
  std::vector<double> times;
  for (const double corner : corners) {
    // A jump is a change across the corner beyond what the slopes on either side make.
    const double before = current(corner - jumpWidth / 2);
    const double after = current(corner + jumpWidth / 2);
    const double slopes = std::fabs(before - current(corner - jumpWidth)) +
                          std::fabs(current(corner + jumpWidth) - after);
    const bool jump = !(std::fabs(after - before) <= tolerance + 2 * slopes);
    if (jump && corner - jumpWidth > 0) times.push_back(corner - jumpWidth);
    times.push_back(corner);
    if (jump && corner + jumpWidth < shape.period) times.push_back(corner + jumpWidth);
    // After the pass's end: the next pass's start in endless cycle, else 0 A for good.
    if (jump && corner == shape.period)
      times.push_back(shape.endless ? jumpWidth : corner + jumpWidth);
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

std::vector<WavePoint> passPoints(const PassShape& shape, const CurrentAt& current,
                                  double tolerance, std::size_t maxPoints) {
  PassBuilder builder(current, tolerance, maxPoints);
  std::vector<double> bounds{0};
  bounds.insert(bounds.end(), shape.corners.begin(), shape.corners.end());
  bounds.push_back(shape.period);
  builder.push({0, builder.at(0)});
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    const bool last = i + 2 == bounds.size();
    // A corner belongs to the piece before it; the piece after starts a jump later, and
    // that point is kept only where the value jumps.
    if (i > 0 && bounds[i] + kJumpWidth < bounds[i + 1]) {
      const WavePoint start{bounds[i] + kJumpWidth, builder.at(bounds[i] + kJumpWidth)};
      if (std::fabs(start.value - builder.points_.back().value) > tolerance) builder.push(start);
    }
    WavePoint end{bounds[i + 1], builder.at(bounds[i + 1])};
    const WavePoint passEnd = end;
    if (last) {
      // At the period the source already has the next pass's value (or, played once, the
      // value at X = 0): the pass itself ends a jump earlier when the two differ.
      const WavePoint before{shape.period - kJumpWidth, builder.at(shape.period - kJumpWidth)};
      if (std::fabs(before.value - end.value) > tolerance) end = before;
    }
    builder.split(builder.points_.back(), end, kFirstProbes);
    builder.push(end);
    if (last && end.t != passEnd.t) builder.push(passEnd);
  }
  return std::move(builder.points_);
}

std::vector<WavePoint> repeatedPoints(const std::vector<WavePoint>& pass, const PassShape& shape,
                                      int passes) {
  std::vector<WavePoint> points = pass;
  if (!shape.endless) {
    if (points.back().value != 0) points.push_back({shape.period + kJumpWidth, 0});
    if (passes > 1) points.push_back({passes * shape.period, 0});
    return points;
  }
  for (int k = 1; k < passes; ++k) {
    const double start = k * shape.period;
    // The last point of a pass is the first of the next one.
    for (std::size_t i = 1; i < pass.size(); ++i)
      points.push_back({start + pass[i].t, pass[i].value});
  }
  return points;
}

double lineValue(const std::vector<WavePoint>& points, double t, double period) {
  if (points.empty()) return 0;
  if (period > 0 && t >= period) t = std::fmod(t, period);
  const auto after = std::upper_bound(points.begin(), points.end(), t,
                                      [](double time, const WavePoint& p) { return time < p.t; });
  if (after == points.begin()) return points.front().value;
  if (after == points.end()) return points.back().value;
  return interpolate(*(after - 1), *after, t);
}

CheckResult checkAgainst(const std::vector<WavePoint>& points, double period,
                         const CurrentAt& current, double span, std::int64_t samples) {
  CheckResult result;
  for (std::int64_t k = 0; k <= samples; ++k) {
    const double t = span * static_cast<double>(k) / static_cast<double>(samples);
    const double expected = current(t);
    if (std::isnan(expected)) continue;
    const double error = std::fabs(lineValue(points, t, period) - expected);
    ++result.samples;
    if (error > result.maxError) {
      result.maxError = error;
      result.at = t;
    }
  }
  return result;
}

namespace {

// The segments the walk reaches: the first whose end passes every earlier end, up to the
// one that reaches 10 divisions.
std::vector<int> reachedSegments(const TZonePar& zone) {
  std::vector<int> reached;
  double end = -HUGE_VAL;
  for (int k = 0; k < 30 && 10 * k < zone.Ipt; ++k) {
    const double t2 = zone.Dpt[10 * k + 9];
    if (!std::isfinite(t2) || t2 <= end) continue;
    reached.push_back(k);
    end = t2;
    if (end >= 10) break;
  }
  return reached;
}

}  // namespace

std::optional<SineForm> sineForm(const TZonePar& zone) {
  if (zone.Dfnc[ZV_DFNC_POWER] == 0 || zone.Dfnc[ZV_DFNC_CYCLE] != 1 ||
      zone.Dfnc[ZV_DFNC_KIND] != 0)
    return std::nullopt;
  const std::vector<int> reached = reachedSegments(zone);
  if (reached.empty() || zone.Dpt[10 * reached.back() + 9] < 10) return std::nullopt;
  const double* first = &zone.Dpt[10 * reached.front()];
  for (const int k : reached) {
    const double* v = &zone.Dpt[10 * k];
    const int* codes = &zone.Dfnc[3 * k];
    // The denominator is 1 when its power is 0.
    if (codes[0] != 0 || codes[1] != ZV_FNC_SIN || codes[2] != 0 || v[2] != 1 || v[5] != 0 ||
        v[0] != first[0] || v[6] != first[6] || v[7] != first[7])
      return std::nullopt;
  }
  const double dt = waveform::timeScaleSeconds(zone.Dfnc[ZV_DFNC_TIME_SCALE]);
  const double periods = first[0] * 10 / (2 * std::numbers::pi);
  if (!(std::fabs(periods) >= 0.5) ||
      std::fabs(periods - std::round(periods)) > 1e-9 * std::fabs(periods))
    return std::nullopt;
  // sense·(g·sin(a·X + b) + h), X = t / Dt within the pass; a negative a is a sine of the
  // opposite phase.
  const int sense = zone.Dfnc[ZV_DFNC_SENSE];
  double amplitude = sense * first[6];
  double phase = first[1];
  double rate = first[0];
  if (rate < 0) {
    rate = -rate;
    phase = -phase;
    amplitude = -amplitude;
  }
  return SineForm{sense * first[7], amplitude, rate / (2 * std::numbers::pi * dt),
                  phase * 180 / std::numbers::pi};
}

double sineValue(const SineForm& sine, double t) {
  return sine.offset + sine.amplitude * std::sin(2 * std::numbers::pi * sine.frequency * t +
                                                 sine.phaseDegrees * std::numbers::pi / 180);
}

bool linearPieces(const TZonePar& zone) {
  if (zone.Dfnc[ZV_DFNC_KIND] != 0) return true;
  for (const int k : reachedSegments(zone)) {
    const double* v = &zone.Dpt[10 * k];
    const int* codes = &zone.Dfnc[3 * k];
    if (v[6] == 0) continue;  // a level: g = 0 gives h
    const bool numerator = v[2] == 0 || v[2] == 1 || v[0] == 0;
    const bool denominator = v[5] == 0 || v[3] == 0;
    if (codes[0] != 0 || codes[1] != 0 || codes[2] != 0 || !numerator || !denominator) return false;
  }
  return true;
}

std::string sinSourceLine(std::string_view name, std::string_view plus, std::string_view minus,
                          const SineForm& sine) {
  return "I" + std::string(name) + " " + std::string(plus) + " " + std::string(minus) + " SIN(" +
         spiceNumber(sine.offset) + " " + spiceNumber(sine.amplitude) + " " +
         spiceNumber(sine.frequency) + " 0 0 " + spiceNumber(sine.phaseDegrees) + ")\n";
}

bool isSafeSpiceName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string spiceNumber(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string pwlSourceLine(std::string_view name, std::string_view plus, std::string_view minus,
                          const std::vector<WavePoint>& points, bool repeat) {
  constexpr std::size_t kPairsPerLine = 4;
  std::string line =
      "I" + std::string(name) + " " + std::string(plus) + " " + std::string(minus) + " PWL(";
  for (std::size_t i = 0; i < points.size(); ++i) {
    line += i % kPairsPerLine == 0 ? "\n+ " : " ";
    line += spiceNumber(points[i].t) + " " + spiceNumber(points[i].value);
  }
  line += repeat ? "\n+ ) r=0\n" : "\n+ )\n";
  return line;
}

}  // namespace zorvanel::hosttool
