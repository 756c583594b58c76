// The five waveforms the benchmarks run, stored in parameter zones as the editor stores
// them, and the hand-written C++ of each formula: the limit the evaluator is held to.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "zorvanel/zorvanel.h"

namespace zorvanel::bench {

inline constexpr int kSegmentValues = 10;  // a, b, e, c, d, f, g, h, T1, T2
inline constexpr int kMixedSegments = 30;

// Time scale index 7: 1 ms per division, one pass of 10 ms.
inline constexpr std::int32_t kTimeScaleIndex = 7;
inline constexpr double kSecondsPerDivision = 0.001;
// Host sampling step: 10000 steps per pass.
inline constexpr double kStep = 1e-6;
// Sampling factor of waveform (e).
inline constexpr std::int32_t kSamplingFactor = 4;

enum class Waveform { kTriangle, kSine, kMixed, kPointCurve, kSampledSine };

struct WaveformInfo {
  Waveform waveform;
  const char* key;          // in the benchmark names; starts with the letter a to e
  const char* description;  // one line for the summary
  std::int32_t samplingFactor;
  int curvePoints = 300;  // a point curve's stored columns, spread evenly from 0 to 299
};

inline constexpr std::array<WaveformInfo, 9> kWaveforms{{
    {Waveform::kTriangle, "a_triangle", "two-segment triangle", 1},
    {Waveform::kSine, "b_sine", "two-segment sine", 1},
    {Waveform::kMixed, "c_mixed30", "30 segments, every function code", 1},
    {Waveform::kPointCurve, "d_curve300", "300-point curve", 1},
    {Waveform::kPointCurve, "d_curve100", "100-point curve, 2 empty columns between", 1, 100},
    {Waveform::kPointCurve, "d_curve30", "30-point curve", 1, 30},
    {Waveform::kPointCurve, "d_curve7", "7-point curve", 1, 7},
    {Waveform::kPointCurve, "d_curve2", "2-point curve: columns 0 and 299 (a new curve)", 1, 2},
    {Waveform::kSampledSine, "e_sine_m4", "two-segment sine, m = 4", kSamplingFactor},
}};

// A validated zone holding the waveform: power on, generator sense -1, endless cycle.
TZonePar makeZone(Waveform waveform);
TZonePar makeZone(const WaveformInfo& waveform);

// The segments of (c), each stretched over the whole pass (0 to 10 divisions) with its
// bases still in their range: what the editor's screen redraws at most.
TZonePar makeFullScreenMixedZone();

// Segment k of a formula zone: its ten values and its three function codes.
struct SegmentView {
  std::span<const double, kSegmentValues> values;
  std::int32_t fnc1, fnc2, fnc3;
};
SegmentView segmentOf(const TZonePar& zone, int k);

// The segment formula as a muparser expression, as a user would type it with the
// segment's coefficients: g*FNC1(FNC2((a*X+b)^e)/FNC3((c*X+d)^f))+h ("sqr" is defined by
// the caller, muparser has no square function).
std::string muparserExpression(const SegmentView& segment);

// ---- The limit: each formula written inline --------------------------------------------
// The coefficients come from the segment block at run time (no constant folding); the
// shape of each formula (function codes, exponents) is written into the code, as a
// programmer would write that one waveform by hand: e = 1 needs no power, f = 0 no
// denominator, whole exponents are products, fractional ones std::pow.

inline double square(double x) {
  return x * x;
}

// Segment of (a) and (b) (both segments of each have the same shape).
inline double triangleInline(double X, const double* v) {
  return v[6] * (v[0] * X + v[1]) + v[7];
}
inline double sineInline(double X, const double* v) {
  return v[6] * std::sin(v[0] * X + v[1]) + v[7];
}

// Segment k of (c).
inline double mixedInline(int k, double X, const double* v) {
  const double w = v[0] * X + v[1];
  const double u = v[3] * X + v[4];
  switch (k) {
    case 0:
      return v[6] * (std::cos(w) / std::log10(square(u))) + v[7];
    case 1:
      return v[6] * std::exp(std::sin(square(w)) / std::log2(std::pow(u, 1.5))) + v[7];
    case 2:
      return v[6] * std::log(std::pow(w, 0.5) / square(u * u * u)) + v[7];
    case 3:
      return v[6] * std::cos(std::exp(w) / std::sin(u)) + v[7];
    case 4:
      return v[6] * std::sin(std::fabs(1.0 / w) / std::cos(u)) + v[7];
    case 5:
      return v[6] * std::fabs(std::log10(w * w * w) / std::sqrt(std::pow(u, 0.5))) + v[7];
    case 6:
      return v[6] * std::log10(std::log2(std::pow(w, 1.5)) / square(u)) + v[7];
    case 7:
      return v[6] * std::log2(square(square(w)) / std::exp(1.0)) + v[7];
    case 8:
      return v[6] * square(std::sqrt(w) / std::fabs(1.0 / u)) + v[7];
    case 9:
      return v[6] * std::sqrt(std::log(square(w)) / std::log(u)) + v[7];
    case 10:
      return v[6] * (std::fabs(1.0) / std::sin(square(u))) + v[7];
    case 11:
      return v[6] * std::exp(std::log10(square(w)) / std::cos(u)) + v[7];
    case 12:
      return v[6] * std::log(std::log2(w) / (std::pow(u, 1.5))) + v[7];
    case 13:
      return v[6] * std::cos(std::cos(w) / std::exp(square(u))) + v[7];
    case 14:
      return v[6] * std::sin(std::sin(w * w * w) / std::log(square(u))) + v[7];
    case 15:
      return v[6] * std::fabs(square(std::pow(w, 0.5)) / std::fabs(1.0 / u)) + v[7];
    case 16:
      return v[6] * std::log10(std::sqrt(std::pow(w, 1.5)) / std::log10(u * u * u)) + v[7];
    case 17:
      return v[6] * std::log2(square(w) / std::log2(u)) + v[7];
    case 18:
      return v[6] * square(std::exp(1.0 / w) / square(std::pow(u, 1.5))) + v[7];
    case 19:
      return v[6] * std::sqrt(std::log(w) / std::sqrt(1.0)) + v[7];
    case 20:
      return v[6] * (std::sqrt(square(w)) / std::log(std::pow(u, 1.5))) + v[7];
    case 21:
      return v[6] * std::exp(square(w) / std::sqrt(square(u))) + v[7];
    case 22:
      return v[6] * std::log(std::exp(std::pow(w, 0.5)) / std::fabs(u)) + v[7];
    case 23:
      return v[6] * std::cos(w * w * w / std::log10(u)) + v[7];
    case 24:
      return v[6] * std::sin(std::log(1.0 / w) / std::log2(square(u))) + v[7];
    case 25:
      return v[6] * std::fabs(std::cos(std::pow(w, 0.5)) / std::sin(u)) + v[7];
    case 26:
      return v[6] * std::log10(std::fabs(std::pow(w, 1.5)) / square(square(u))) + v[7];
    case 27:
      return v[6] * std::log2(std::log10(square(w)) / (std::pow(u, 0.5))) + v[7];
    case 28:
      return v[6] * square(std::sin(square(w)) / std::cos(u)) + v[7];
    case 29:
      return v[6] * std::sqrt(std::log2(w * w * w) / std::exp(u)) + v[7];
    default:
      return 0.0;
  }
}

}  // namespace zorvanel::bench
