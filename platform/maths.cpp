// sin, cos and log2 in SSE2 double arithmetic, after the classic fdlibm algorithms
// (argument reduction by pi/2 in up to three rounds of a 33-bit split of pi/2, and the
// minimax kernels on [-pi/4, pi/4]; log2 as k + log2(m) with m in [sqrt(1/2), sqrt(2)),
// the logarithm's head kept exact and the tail added once). They need rounding to
// nearest, which every computing export sets. Arguments of 2^20 pi/2 and more, which a
// waveform does not reach in practice, go to the runtime's functions.
//
// Not inlined: the kernels use many SSE registers, and on Win64, where xmm6 to xmm15 are
// kept across calls, a caller holding an inlined copy would save and restore them at
// every call, whatever waveform it computes; called, they are saved only on their path,
// and the benchmarks' bound calls the same functions the same way.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/maths.hpp"

namespace zorvanel::platform::maths {

namespace {

#if defined(_WIN32)
extern double (*const runtimeSin)(double) asm("__imp_sin");
extern double (*const runtimeCos)(double) asm("__imp_cos");
#else
double runtimeSin(double x) {
  return std::sin(x);
}
double runtimeCos(double x) {
  return std::cos(x);
}
#endif

constexpr double bits(std::uint64_t word) {
  return std::bit_cast<double>(word);
}
std::uint32_t highWord(double x) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 32);
}
std::uint32_t lowWord(double x) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x));
}
double withHighWord(double x, std::uint32_t high) {
  return std::bit_cast<double>((std::uint64_t{high} << 32) | lowWord(x));
}
double withLowWordZero(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & 0xFFFFFFFF00000000ull);
}

// ---- sin and cos ---------------------------------------------------------------------

// sin(x + y) for |x| <= pi/4, y the tail of x below its last bit (0 when x is exact).
double kernelSin(double x, double y) {
  constexpr double S1 = bits(0xBFC5555555555549), S2 = bits(0x3F8111111110F8A6),
                   S3 = bits(0xBF2A01A019C161D5), S4 = bits(0x3EC71DE357B1FE7D),
                   S5 = bits(0xBE5AE5E68A2B9CEB), S6 = bits(0x3DE5D93A5ACFD57C);
  const double z = x * x;
  const double w = z * z;
  const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const double v = z * x;
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y), likewise.
double kernelCos(double x, double y) {
  constexpr double C1 = bits(0x3FA555555555554C), C2 = bits(0xBF56C16C16C15177),
                   C3 = bits(0x3EFA01A019CB1590), C4 = bits(0xBE927E4F809C52AD),
                   C5 = bits(0x3E21EE9EBDB4B1C4), C6 = bits(0xBDA8FAE9BE8838D4);
  const double z = x * x;
  const double w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  const double one = 1.0 - hz;
  return one + (((1.0 - one) - hz) + (z * r - x * y));
}

// x - n pi/2 as head and tail, and n, for pi/4 < |x| < 2^20 pi/2. Each round subtracts
// the next 33 bits of pi/2 (n has at most 21 bits, so n times them is exact); a further
// round is taken only when the head lost more bits than the previous one kept.
struct Reduced {
  std::int32_t quadrant;
  double head, tail;
};

Reduced reduceMedium(double x, std::uint32_t high) {
  constexpr double kTwoOverPi = bits(0x3FE45F306DC9C883);
  constexpr double kToInteger = 6755399441055744.0;  // 1.5 * 2^52: rounds to a whole number
  constexpr double kPio2_1 = bits(0x3FF921FB54400000), kPio2_1t = bits(0x3DD0B4611A626331);
  constexpr double kPio2_2 = bits(0x3DD0B4611A600000), kPio2_2t = bits(0x3BA3198A2E037073);
  constexpr double kPio2_3 = bits(0x3BA3198A2E000000), kPio2_3t = bits(0x397B839A252049C1);
  const double n = (x * kTwoOverPi + kToInteger) - kToInteger;
  double r = x - n * kPio2_1;
  double w = n * kPio2_1t;
  double head = r - w;
  const int exponent = static_cast<int>(high >> 20);
  auto lost = [&] { return exponent - static_cast<int>((highWord(head) >> 20) & 0x7FF); };
  if (lost() > 16) {
    double t = r;
    w = n * kPio2_2;
    r = t - w;
    w = n * kPio2_2t - ((t - r) - w);
    head = r - w;
    if (lost() > 49) {
      t = r;
      w = n * kPio2_3;
      r = t - w;
      w = n * kPio2_3t - ((t - r) - w);
      head = r - w;
    }
  }
  return {static_cast<std::int32_t>(n), head, (r - head) - w};
}

constexpr std::uint32_t kQuarterPi = 0x3FE921FB;  // high word of pi/4
constexpr std::uint32_t kMediumEnd = 0x413921FB;  // high word of 2^20 pi/2
constexpr std::uint32_t kNotFinite = 0x7FF00000;

}  // namespace

namespace {

// sin(quadrant * pi/2 + head + tail) for |head + tail| <= pi/4; cos is sin a quadrant on.
double sinInQuadrant(std::int32_t quadrant, double head, double tail) {
  switch (quadrant & 3) {
    case 0:
      return kernelSin(head, tail);
    case 1:
      return kernelCos(head, tail);
    case 2:
      return -kernelSin(head, tail);
    default:
      return -kernelCos(head, tail);
  }
}

}  // namespace

[[gnu::noinline]] double portableSin(double x) noexcept {
  const std::uint32_t high = highWord(x) & 0x7FFFFFFF;
  if (high <= kQuarterPi) {
    if (high < 0x3E500000) return x;  // |x| < 2^-26: sin x rounds to x
    return kernelSin(x, 0.0);
  }
  if (high >= kNotFinite) return x - x;
  if (high >= kMediumEnd) return runtimeSin(x);
  const Reduced r = reduceMedium(x, high);
  return sinInQuadrant(r.quadrant, r.head, r.tail);
}

[[gnu::noinline]] double portableCos(double x) noexcept {
  const std::uint32_t high = highWord(x) & 0x7FFFFFFF;
  if (high <= kQuarterPi) {
    if (high < 0x3E46A09E) return 1.0;  // |x| < 2^-27 sqrt 2: cos x rounds to 1
    return kernelCos(x, 0.0);
  }
  if (high >= kNotFinite) return x - x;
  if (high >= kMediumEnd) return runtimeCos(x);
  const Reduced r = reduceMedium(x, high);
  return sinInQuadrant(r.quadrant + 1, r.head, r.tail);
}

// ---- log2 ----------------------------------------------------------------------------

// log(1 + f) - (f - f^2/2) for f in [sqrt(1/2) - 1, sqrt(2) - 1].
double logTail(double f) {
  constexpr double Lg1 = bits(0x3FE5555555555593), Lg2 = bits(0x3FD999999997FA04),
                   Lg3 = bits(0x3FD2492494229359), Lg4 = bits(0x3FCC71C51D8E78AF),
                   Lg5 = bits(0x3FC7466496CB03DE), Lg6 = bits(0x3FC39A09D078C69F),
                   Lg7 = bits(0x3FC2F112DF3E5244);
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
  const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
  return s * (0.5 * f * f + (t2 + t1));
}

[[gnu::noinline]] double portableLog2(double x) noexcept {
  constexpr double kTwo54 = 18014398509481984.0;
  // 1/ln 2 as a 33-bit head and its tail, so that the head times the exact part of the
  // logarithm is exact.
  constexpr double kInvLn2Hi = bits(0x3FF7154765200000), kInvLn2Lo = bits(0x3DE705FC2EEFA200);
  std::uint32_t high = highWord(x);
  int k = 0;
  if (high < 0x00100000 || (high & 0x80000000) != 0) {  // below 2^-1022, or negative
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (std::isnan(x)) return x + x;
    if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();
    k -= 54;  // a subnormal: scaled into the normal numbers
    x *= kTwo54;
    high = highWord(x);
  }
  if (high >= kNotFinite) return x + x;
  if (high == 0x3FF00000 && lowWord(x) == 0) return 0.0;
  k += static_cast<int>(high >> 20) - 1023;
  high &= 0x000FFFFF;
  const std::uint32_t half = (high + 0x95F64) & 0x100000;  // m at or above sqrt 2: m / 2
  x = withHighWord(x, high | (half ^ 0x3FF00000));
  k += static_cast<int>(half >> 20);
  const double f = x - 1.0;
  const double hfsq = 0.5 * f * f;
  const double r = logTail(f);
  const double hi = withLowWordZero(f - hfsq);
  const double lo = (f - hi) - hfsq + r;
  double valueHi = hi * kInvLn2Hi;
  double valueLo = (lo + hi) * kInvLn2Lo + lo * kInvLn2Hi;
  const double whole = static_cast<double>(k);
  const double sum = whole + valueHi;
  valueLo += (whole - sum) + valueHi;
  valueHi = sum;
  return valueLo + valueHi;
}

}  // namespace zorvanel::platform::maths
