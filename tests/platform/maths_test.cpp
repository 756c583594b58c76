// The elementary functions the waveforms compute with, against correctly rounded results:
// at most one unit in the last place away, and exact (bit for bit, the sign of a zero
// included; any NaN for a NaN) where the correctly rounded result is exact. The table
// comes from MPFR (tools/maths-reference; a Linux test checks that it still is that
// tool's output); where MPFR is at hand, our own functions are also swept over many
// more arguments.
#include "platform/maths.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>

#if defined(ZORVANEL_HAVE_MPFR)
#include <mpfr.h>
#endif

namespace {

namespace maths = zorvanel::platform::maths;

enum class F { kSin, kCos, kExp, kLog, kLog10, kLog2, kPow };

struct Reference {
  F function;
  std::uint64_t x, y, result;
  bool exact;
};

constexpr Reference kTable[] = {
#include "maths_reference.inc"
};

// Distance in units in the last place, counting the doubles between a and b (+0 and -0
// are one apart).
std::uint64_t ulps(double a, double b) {
  auto ordered = [](double v) {
    const auto i = std::bit_cast<std::int64_t>(v);
    return i < 0
               ? static_cast<std::int64_t>(0x8000000000000000ull - static_cast<std::uint64_t>(i)) -
                     1
               : i;
  };
  const std::int64_t d = ordered(a) - ordered(b);
  return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

// The one argument where a runtime we use is known to miss: glibc 2.36's cos at the
// hardest argument known for reduction by pi/2 (6381956970095103 * 2^797, whose cosine is
// 4.7e-19) is 8 units off. No waveform reaches such arguments; the row stays, so that a
// worse miss, or any other, still fails.
std::uint64_t allowedUlps(F f, std::uint64_t x) {
#if defined(__GLIBC__)
  if (f == F::kCos && (x & 0x7FFFFFFFFFFFFFFFull) == 0x7506AC5B262CA1FFull) return 8;
#else
  (void)f, (void)x;
#endif
  return 1;
}

// Empty when `got` is as good as the reference demands.
std::string mismatch(double got, double expected, bool exact, std::uint64_t allowed = 1) {
  if (std::isnan(expected) || std::isnan(got)) {
    if (std::isnan(expected) && std::isnan(got)) return {};
  } else if (exact ? std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected)
                   : ulps(got, expected) <= allowed) {
    return {};
  }
  char text[120];
  std::snprintf(text, sizeof text, "got %a, correctly rounded %a (%s)", got, expected,
                exact ? "exact" : "inexact");
  return text;
}

double wrapped(F f, double x, double y) {
  switch (f) {
    case F::kSin:
      return maths::sin(x);
    case F::kCos:
      return maths::cos(x);
    case F::kExp:
      return maths::exp(x);
    case F::kLog:
      return maths::log(x);
    case F::kLog10:
      return maths::log10(x);
    case F::kLog2:
      return maths::log2(x);
    case F::kPow:
      return maths::pow(x, y);
  }
  std::abort();
}

constexpr const char* kNames[] = {"sin", "cos", "exp", "log", "log10", "log2", "pow"};

TEST(Maths, EveryFunctionMeetsTheCorrectlyRoundedTable) {
  for (const Reference& row : kTable) {
    const double x = std::bit_cast<double>(row.x), y = std::bit_cast<double>(row.y);
    const std::string fault =
        mismatch(wrapped(row.function, x, y), std::bit_cast<double>(row.result), row.exact,
                 allowedUlps(row.function, row.x));
    EXPECT_EQ(fault, "") << kNames[static_cast<int>(row.function)] << "(" << std::hexfloat << x
                         << (row.function == F::kPow ? ", " : "") << y << ")";
  }
}

TEST(Maths, OurOwnFunctionsMeetTheTableOnEveryPlatform) {
  for (const Reference& row : kTable) {
    const double x = std::bit_cast<double>(row.x);
    double got;
    if (row.function == F::kSin)
      got = maths::portableSin(x);
    else if (row.function == F::kCos)
      got = maths::portableCos(x);  // large x: the runtime's
    else if (row.function == F::kLog2)
      got = maths::portableLog2(x);
    else
      continue;
    EXPECT_EQ(mismatch(got, std::bit_cast<double>(row.result), row.exact,
                       allowedUlps(row.function, row.x)),
              "")
        << kNames[static_cast<int>(row.function)] << "(" << std::hexfloat << x << ")";
  }
}

// sqrt is exact by IEEE 754: the correctly rounded root, the sign of a zero, NaN below 0.
TEST(Maths, SqrtIsCorrectlyRounded) {
  const double cases[][2] = {
      {4.0, 2.0},
      {2.0, 0x1.6a09e667f3bcdp+0},
      {0x1p-1074, 0x1p-537},
      {0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+511},
      {0.0, 0.0},
      {-0.0, -0.0},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}};
  for (const auto& [x, root] : cases)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(maths::sqrt(x)), std::bit_cast<std::uint64_t>(root))
        << std::hexfloat << x;
  EXPECT_TRUE(std::isnan(maths::sqrt(-1.0)));
  EXPECT_TRUE(std::isnan(maths::sqrt(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Maths, Log2OfEveryPowerOfTwoIsExact) {
  for (int k = -1074; k <= 1023; ++k)
    ASSERT_EQ(maths::log2(std::ldexp(1.0, k)), static_cast<double>(k)) << k;
}

#if defined(ZORVANEL_HAVE_MPFR)

double correctlyRounded(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double x, bool& exact) {
  mpfr_t a, r;
  mpfr_init2(a, 53);
  mpfr_init2(r, 53);
  mpfr_set_d(a, x, MPFR_RNDN);
  const int ternary = mpfr_subnormalize(r, f(r, a, MPFR_RNDN), MPFR_RNDN);
  exact = ternary == 0;
  const double result = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(a);
  mpfr_clear(r);
  return result;
}

// Many more arguments than the table: the ranges a waveform takes, near the multiples of
// pi/2 where the reduction cancels most, and any finite double.
TEST(Maths, OurOwnFunctionsAgainstMpfrOverManyArguments) {
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  std::uint64_t state = 12345;
  auto next = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  auto unit = [&next] { return std::ldexp(static_cast<double>(next() >> 11), -53); };
  int failures = 0;
  for (int i = 0; i < 60000 && failures < 10; ++i) {
    double x;
    switch (i % 4) {
      case 0:
        x = 40.0 * unit() - 20.0;
        break;
      case 1:
        x = std::nextafter(static_cast<double>(next() % 1000000) * 1.5707963267948966,
                           (next() & 1) != 0 ? 1e300 : -1e300);
        break;
      case 2:
        x = std::ldexp(2.0 * unit() - 1.0, static_cast<int>(next() % 80) - 60);
        break;
      default:
        x = std::bit_cast<double>(next() & 0xFFEFFFFFFFFFFFFFull);
        break;
    }
    bool exact = false;
    const double magnitude = std::fabs(x);
    for (const auto& [name, got, expected] :
         {std::tuple{"sin", maths::portableSin(x), correctlyRounded(mpfr_sin, x, exact)},
          std::tuple{"cos", maths::portableCos(x), correctlyRounded(mpfr_cos, x, exact)},
          std::tuple{"log2", maths::portableLog2(magnitude),
                     correctlyRounded(mpfr_log2, magnitude, exact)}}) {
      const std::string fault = mismatch(got, expected, false);
      if (!fault.empty()) ++failures;
      EXPECT_EQ(fault, "") << name << "(" << std::hexfloat << (name[0] == 'l' ? magnitude : x)
                           << ")";
    }
  }
}

#endif

}  // namespace
