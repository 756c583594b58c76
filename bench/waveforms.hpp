// The five waveforms the benchmarks run, stored in parameter zones as the editor stores
// them, and the hand-written C++ of each formula: the limit the evaluator is held to.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "platform/maths.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::bench {

namespace maths = platform::maths;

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
// denominator, whole exponents are products, fractional ones exp(y*ln x). The functions
// are the module's own (platform/maths.hpp), so that a ratio measures our code, not the
// runtime's.

inline double square(double x) {
  return x * x;
}

// A fractional power as the segment formula defines it, exp(y*ln x) (the bases here are
// positive): pow rounds differently, so a formula written with it would not give the
// module's currents, and would be cheaper than any export that does.
inline double fractionalPower(double x, double y) {
  return maths::exp(y * maths::log(x));
}

// Segment of (a) and (b) (both segments of each have the same shape).
inline double triangleInline(double X, const double* v) {
  return v[6] * (v[0] * X + v[1]) + v[7];
}
inline double sineInline(double X, const double* v) {
  return v[6] * maths::sin(v[0] * X + v[1]) + v[7];
}

// Segment k of (c).
inline double mixedInline(int k, double X, const double* v) {
  const double w = v[0] * X + v[1];
  const double u = v[3] * X + v[4];
  switch (k) {
    case 0:
      return v[6] * (maths::cos(w) / maths::log10(square(u))) + v[7];
    case 1:
      return v[6] * maths::exp(maths::sin(square(w)) / maths::log2(fractionalPower(u, 1.5))) + v[7];
    case 2:
      return v[6] * maths::log(fractionalPower(w, 0.5) / square(u * u * u)) + v[7];
    case 3:
      return v[6] * maths::cos(maths::exp(w) / maths::sin(u)) + v[7];
    case 4:
      return v[6] * maths::sin(std::fabs(1.0 / w) / maths::cos(u)) + v[7];
    case 5:
      return v[6] * std::fabs(maths::log10(w * w * w) / maths::sqrt(fractionalPower(u, 0.5))) +
             v[7];
    case 6:
      return v[6] * maths::log10(maths::log2(fractionalPower(w, 1.5)) / square(u)) + v[7];
    case 7:
      return v[6] * maths::log2(square(square(w)) / maths::exp(1.0)) + v[7];
    case 8:
      return v[6] * square(maths::sqrt(w) / std::fabs(1.0 / u)) + v[7];
    case 9:
      return v[6] * maths::sqrt(maths::log(square(w)) / maths::log(u)) + v[7];
    case 10:
      return v[6] * (std::fabs(1.0) / maths::sin(square(u))) + v[7];
    case 11:
      return v[6] * maths::exp(maths::log10(square(w)) / maths::cos(u)) + v[7];
    case 12:
      return v[6] * maths::log(maths::log2(w) / (fractionalPower(u, 1.5))) + v[7];
    case 13:
      return v[6] * maths::cos(maths::cos(w) / maths::exp(square(u))) + v[7];
    case 14:
      return v[6] * maths::sin(maths::sin(w * w * w) / maths::log(square(u))) + v[7];
    case 15:
      return v[6] * std::fabs(square(fractionalPower(w, 0.5)) / std::fabs(1.0 / u)) + v[7];
    case 16:
      return v[6] * maths::log10(maths::sqrt(fractionalPower(w, 1.5)) / maths::log10(u * u * u)) +
             v[7];
    case 17:
      return v[6] * maths::log2(square(w) / maths::log2(u)) + v[7];
    case 18:
      return v[6] * square(maths::exp(1.0 / w) / square(fractionalPower(u, 1.5))) + v[7];
    case 19:
      return v[6] * maths::sqrt(maths::log(w) / maths::sqrt(1.0)) + v[7];
    case 20:
      return v[6] * (maths::sqrt(square(w)) / maths::log(fractionalPower(u, 1.5))) + v[7];
    case 21:
      return v[6] * maths::exp(square(w) / maths::sqrt(square(u))) + v[7];
    case 22:
      return v[6] * maths::log(maths::exp(fractionalPower(w, 0.5)) / std::fabs(u)) + v[7];
    case 23:
      return v[6] * maths::cos(w * w * w / maths::log10(u)) + v[7];
    case 24:
      return v[6] * maths::sin(maths::log(1.0 / w) / maths::log2(square(u))) + v[7];
    case 25:
      return v[6] * std::fabs(maths::cos(fractionalPower(w, 0.5)) / maths::sin(u)) + v[7];
    case 26:
      return v[6] * maths::log10(std::fabs(fractionalPower(w, 1.5)) / square(square(u))) + v[7];
    case 27:
      return v[6] * maths::log2(maths::log10(square(w)) / (fractionalPower(u, 0.5))) + v[7];
    case 28:
      return v[6] * square(maths::sin(square(w)) / maths::cos(u)) + v[7];
    case 29:
      return v[6] * maths::sqrt(maths::log2(w * w * w) / maths::exp(u)) + v[7];
    default:
      return 0.0;
  }
}

}  // namespace zorvanel::bench
