// The elementary functions the waveforms compute with, one set for the module and the
// benchmarks' bound alike.
//
// Linux: glibc's, as std:: gives them. Windows: mingw-w64's own sin, cos, exp, log, log2
// and pow compute on the x87 unit in long double, three to eight times slower than SSE2
// code and raising their flags in the x87 status word, which every computing export
// would then have to read and put back. So on Windows nothing here reaches them: exp,
// log, log10 and pow are the C runtime's own (msvcrt.dll's SSE2 functions, called
// through their import entries, since a plain call would bind to mingw-w64's versions
// first), and sin, cos and log2 are ours (below): msvcrt.dll has no log2, and its sin and
// cos under Wine reduce every argument beyond 9/4 pi the slow way, where ours reduce
// anything below 2^20 pi/2 in a few multiplications. sqrt is the SSE2 instruction alone
// (std::sqrt calls mingw-w64's x87 sqrt for a NaN result, to set errno); floor and ceil
// stay the standard ones everywhere, integer code.
//
// Every function is within one unit in the last place of the correctly rounded result
// and exact where that result is exact (tests/platform/maths_test.cpp, against MPFR).
#pragma once

#include <cmath>

#if defined(_WIN32)
#include <emmintrin.h>
#endif

namespace zorvanel::platform::maths {

// Our sin, cos and log2, built on every platform (so that Linux tests them too); the
// Windows functions below are these.
double portableSin(double x) noexcept;
double portableCos(double x) noexcept;
double portableLog2(double x) noexcept;

#if defined(_WIN32)

namespace runtime {
// msvcrt.dll's functions, through the import table's entries for them.
extern double (*const exp)(double) asm("__imp_exp");
extern double (*const log)(double) asm("__imp_log");
extern double (*const log10)(double) asm("__imp_log10");
extern double (*const pow)(double, double) asm("__imp_pow");
}  // namespace runtime

[[nodiscard]] inline double sin(double x) noexcept {
  return portableSin(x);
}
[[nodiscard]] inline double cos(double x) noexcept {
  return portableCos(x);
}
// Wine's msvcrt.dll gives exp(-DBL_MAX) = -DBL_MAX; below -746 the result rounds to +0.
[[nodiscard]] inline double exp(double x) noexcept {
  if (std::isless(x, -746.0)) [[unlikely]]
    return 0.0;
  return runtime::exp(x);
}
[[nodiscard]] inline double log(double x) noexcept {
  return runtime::log(x);
}
[[nodiscard]] inline double log10(double x) noexcept {
  return runtime::log10(x);
}
[[nodiscard]] inline double log2(double x) noexcept {
  return portableLog2(x);
}
[[nodiscard]] inline double pow(double x, double y) noexcept {
  return runtime::pow(x, y);
}
[[nodiscard]] inline double sqrt(double x) noexcept {
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
}

#else

[[nodiscard]] inline double sin(double x) noexcept {
  return std::sin(x);
}
[[nodiscard]] inline double cos(double x) noexcept {
  return std::cos(x);
}
[[nodiscard]] inline double exp(double x) noexcept {
  return std::exp(x);
}
[[nodiscard]] inline double log(double x) noexcept {
  return std::log(x);
}
[[nodiscard]] inline double log10(double x) noexcept {
  return std::log10(x);
}
[[nodiscard]] inline double log2(double x) noexcept {
  return std::log2(x);
}
[[nodiscard]] inline double pow(double x, double y) noexcept {
  return std::pow(x, y);
}
[[nodiscard]] inline double sqrt(double x) noexcept {
  return std::sqrt(x);
}

#endif

}  // namespace zorvanel::platform::maths
