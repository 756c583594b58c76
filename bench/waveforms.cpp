#include "waveforms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

namespace zorvanel::bench {
namespace {

// Waveform (c): every function code appears three times in each of FNC1, FNC2 and FNC3,
// with whole (repeated squaring), zero and fractional (exp-ln) exponents. The bases run
// over [1.2, 1.45] within each segment, so that no formula meets a domain failure: the
// rows whose FNC1 is Ln, Log10, Log2 or Sqrt have a positive quotient, and Cos and Sin
// of a denominator stay clear of 0.
struct MixedRow {
  std::int32_t fnc1, fnc2, fnc3;
  double e, f;
};
constexpr std::array<MixedRow, kMixedSegments> kMixedRows{{
    {0, 3, 6, 1, 2},    {1, 4, 7, 2, 1.5}, {2, 0, 8, 0.5, 3}, {3, 1, 4, 1, 1},    {4, 5, 3, -1, 1},
    {5, 6, 9, 3, 0.5},  {6, 7, 0, 1.5, 2}, {7, 8, 1, 2, 0},   {8, 9, 5, 1, -1},   {9, 2, 2, 2, 1},
    {0, 5, 4, 0, 2},    {1, 6, 3, 2, 1},   {2, 7, 0, 1, 1.5}, {3, 3, 1, 1, 2},    {4, 4, 2, 3, 2},
    {5, 8, 5, 0.5, -1}, {6, 9, 6, 1.5, 3}, {7, 0, 7, 2, 1},   {8, 1, 8, -1, 1.5}, {9, 2, 9, 1, 0},
    {0, 9, 2, 2, 1.5},  {1, 8, 9, 1, 2},   {2, 1, 5, 0.5, 1}, {3, 0, 6, 3, 1},    {4, 2, 7, -1, 2},
    {5, 3, 4, 0.5, 1},  {6, 5, 8, 1.5, 2}, {7, 6, 0, 2, 0.5}, {8, 4, 3, 2, 1},    {9, 7, 1, 3, 1},
}};

constexpr double kBaseLow = 1.2;
constexpr double kBaseHigh = 1.45;

struct Segment {
  std::array<double, kSegmentValues> values{};
  std::int32_t fnc1 = 0, fnc2 = 0, fnc3 = 0;
};

void append(TZonePar& zone, const Segment& segment) {
  const int k = zone.Ipt / kSegmentValues;
  for (int i = 0; i < kSegmentValues; ++i) zone.Dpt[zone.Ipt + i] = segment.values[i];
  zone.Dfnc[3 * k] = segment.fnc1;
  zone.Dfnc[3 * k + 1] = segment.fnc2;
  zone.Dfnc[3 * k + 2] = segment.fnc3;
  zone.Ipt += kSegmentValues;
  zone.Ifnc += 3;
}

// The editor's triangle: one period from 0 to 10 divisions between -1 A and 1 A.
void appendTriangle(TZonePar& zone) {
  const double high = 1.0, low = -1.0, piece = 5.0;
  const double slope = (high - low) / piece;
  double start = 0.0;
  Segment rise;
  rise.values = {slope, low - start * slope, 1, 0, 0, 0, 1, 0, start, start + piece};
  append(zone, rise);
  start += piece;
  Segment fall;
  fall.values = {-slope, high + start * slope, 1, 0, 0, 0, 1, 0, start, start + piece};
  append(zone, fall);
}

// The editor's sine with two periods: 1 A amplitude on a -1 A offset, FNC2 = Sin.
void appendSine(TZonePar& zone) {
  const double high = 1.0, low = -1.0, piece = 5.0;
  const double omega = 2.0 * std::numbers::pi / piece;
  double start = 0.0;
  for (int period = 0; period < 2; ++period) {
    Segment sine;
    sine.values = {omega, (0 - omega) * start, 1, 0, 0, 0, high, low, start, start + piece};
    sine.fnc2 = 4;
    append(zone, sine);
    start += piece;
  }
}

// Each segment on its own 30th of the pass, or (fullScreen) each over the whole pass.
void appendMixed(TZonePar& zone, bool fullScreen = false) {
  for (int k = 0; k < kMixedSegments; ++k) {
    const MixedRow& row = kMixedRows[static_cast<std::size_t>(k)];
    const double t1 = fullScreen ? 0.0 : 10.0 * k / kMixedSegments;
    const double t2 = fullScreen ? 10.0 : 10.0 * (k + 1) / kMixedSegments;
    const double slope = (kBaseHigh - kBaseLow) / (t2 - t1);
    // Rising or falling bases, so both ends of the range meet every function.
    const bool numeratorRises = k % 2 == 0;
    const bool denominatorRises = k % 3 != 0;
    const double a = numeratorRises ? slope : -slope;
    const double b = numeratorRises ? kBaseLow - slope * t1 : kBaseHigh + slope * t1;
    const double c = denominatorRises ? slope : -slope;
    const double d = denominatorRises ? kBaseLow - slope * t1 : kBaseHigh + slope * t1;
    const double g = (k % 2 == 0 ? 1.0 : -1.0) * (0.2 + 0.02 * k);
    const double h = 0.05 * (k % 7) - 0.1;
    Segment segment;
    segment.values = {a, b, row.e, c, d, row.f, g, h, t1, t2};
    segment.fnc1 = row.fnc1;
    segment.fnc2 = row.fnc2;
    segment.fnc3 = row.fnc3;
    append(zone, segment);
  }
}

// A drawn curve of `points` columns spread evenly over 0 to 299 (all 300 for 300), the
// others empty.
void drawCurve(TZonePar& zone, int points = 300) {
  std::fill(std::begin(zone.Dpt), std::end(zone.Dpt), 10000.0);
  for (int k = 0; k < points; ++k) {
    const int i = points == 1 ? 0 : static_cast<int>(std::lround(k * 299.0 / (points - 1)));
    const double phase = 2.0 * std::numbers::pi * i / 300.0;
    zone.Dpt[i] = 0.8 * std::sin(phase) + 0.3 * std::sin(3.0 * phase + 0.5);
  }
  zone.Dfnc[ZV_DFNC_KIND] = 1;
}

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "(%.17g)", value);
  return text;
}

std::string applied(std::int32_t code, const std::string& argument) {
  static constexpr std::array<const char*, 10> kNames{"",    "exp",   "ln",   "cos", "sin",
                                                      "abs", "log10", "log2", "sqr", "sqrt"};
  const bool known = code >= 0 && code < 10;
  return (known ? kNames[static_cast<std::size_t>(code)] : "undefined_code") +
         ("(" + argument + ")");
}

}  // namespace

TZonePar makeFullScreenMixedZone() {
  TZonePar zone = makeZone(Waveform::kMixed);
  zone.Ipt = 0;
  zone.Ifnc = 0;
  appendMixed(zone, true);
  return zone;
}

TZonePar makeZone(Waveform waveform) {
  TZonePar zone{};
  switch (waveform) {
    case Waveform::kTriangle:
      appendTriangle(zone);
      break;
    case Waveform::kSine:
    case Waveform::kSampledSine:
      appendSine(zone);
      break;
    case Waveform::kMixed:
      appendMixed(zone);
      break;
    case Waveform::kPointCurve:
      drawCurve(zone);
      break;
  }
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = -1;
  zone.Dfnc[ZV_DFNC_CYCLE] = 1;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = 5;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = kTimeScaleIndex;
  zone.Dfnc[ZV_DFNC_AMPLITUDE2] = 5;
  zone.ResInt = 1e6;
  return zone;
}

TZonePar makeZone(const WaveformInfo& waveform) {
  TZonePar zone = makeZone(waveform.waveform);
  if (waveform.waveform == Waveform::kPointCurve) drawCurve(zone, waveform.curvePoints);
  return zone;
}

SegmentView segmentOf(const TZonePar& zone, int k) {
  return {std::span<const double, kSegmentValues>(zone.Dpt + kSegmentValues * k, kSegmentValues),
          zone.Dfnc[3 * k], zone.Dfnc[3 * k + 1], zone.Dfnc[3 * k + 2]};
}

std::string muparserExpression(const SegmentView& segment) {
  const auto& v = segment.values;
  const std::string numerator = "(" + number(v[0]) + "*X+" + number(v[1]) + ")^" + number(v[2]);
  const std::string denominator = "(" + number(v[3]) + "*X+" + number(v[4]) + ")^" + number(v[5]);
  const std::string quotient =
      applied(segment.fnc2, numerator) + "/" + applied(segment.fnc3, denominator);
  return number(v[6]) + "*" + applied(segment.fnc1, quotient) + "+" + number(v[7]);
}

}  // namespace zorvanel::bench
