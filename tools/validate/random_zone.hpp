// Random valid zones and random call arguments for the output and thread checks: formula
// segments whose codes and coefficients reach every corner of the evaluator (zero, tiny,
// huge, negative, non-finite, fractional and large whole exponents), point curves and
// amplitude-and-phase zones, at random times, steps and sampling factors.
#pragma once

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "zorvanel/zorvanel.h"

namespace zorvanel::validate {

class RandomHost {
 public:
  explicit RandomHost(std::mt19937_64& random) : random_(random) {}

  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  template <class T>
  T pick(std::initializer_list<T> values) {
    return *(values.begin() + below(values.size()));
  }
  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  // A coefficient from the corners, or an ordinary value.
  double coefficient() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    switch (below(8)) {
      case 0:
        return pick({0.0, -0.0});
      case 1:
        return pick({1e-300, -1e-300, 5e-324, DBL_MIN, -DBL_MIN, 1e-20});
      case 2:
        return pick({1e300, -1e300, DBL_MAX, -DBL_MAX, 1e154, 1e20});
      case 3:
        return pick({inf, -inf, nan});
      case 4:
        return pick({0.5, -0.5, 1.0 / 3.0, 2.5, -1.75, 0.1});
      case 5:
        // Whole exponents, up to and past the power step's repeated-squaring range.
        return pick({2.0, 3.0, -2.0, 1e9, 2147483647.0, -2147483647.0, 2147483648.0, 1e18});
      default:
        return uniform(-10.0, 10.0);
    }
  }
  std::int32_t functionCode() {
    if (chance(0.05)) return pick({-1, 10, INT_MAX, INT_MIN});
    return static_cast<std::int32_t>(below(10));
  }

  // A zone as the editor or the dialog would store it, with random contents.
  TZonePar zone(bool amplitudePhase) {
    TZonePar zone;
    std::memset(&zone, 0, sizeof zone);
    zone.Dfnc[ZV_DFNC_POWER] = chance(0.9) ? 1 : 0;
    zone.Dfnc[ZV_DFNC_SENSE] = chance(0.5) ? 1 : -1;
    zone.Dfnc[ZV_DFNC_CYCLE] = chance(0.5) ? 1 : 0;
    zone.Dfnc[ZV_DFNC_AMPLITUDE] = static_cast<std::int32_t>(below(15));
    zone.Dfnc[ZV_DFNC_TIME_SCALE] =
        chance(0.05) ? pick({-1, 18, INT_MAX}) : static_cast<std::int32_t>(below(18));
    zone.ResInt = chance(0.3) ? 1e15 : uniform(1.0, 1e6);
    if (amplitudePhase) {
      zone.Dfnc[ZV_DFNC_POWER] = 1;
      for (int i = 0; i < 3; ++i) zone.Dpt[i] = chance(0.2) ? coefficient() : uniform(-5.0, 5.0);
      return zone;
    }
    if (chance(0.25)) {
      zone.Dfnc[ZV_DFNC_KIND] = 1;
      zone.Ipt = 300;
      for (double& value : zone.Dpt)
        value = chance(0.6) ? 10000.0 : (chance(0.05) ? coefficient() : uniform(-5.0, 5.0));
      return zone;
    }
    const int segments = static_cast<int>(below(31));
    double end = 0.0;
    for (int k = 0; k < segments; ++k) {
      double* v = &zone.Dpt[10 * k];
      for (int i = 0; i < 8; ++i) v[i] = coefficient();
      const double start = end;
      end = std::min(10.0, start + uniform(0.0, 2.0));
      v[8] = start;
      v[9] = k + 1 == segments && chance(0.5) ? 10.0 : end;
      for (int i = 0; i < 3; ++i) zone.Dfnc[3 * k + i] = functionCode();
    }
    zone.Ipt = 10 * segments;
    zone.Ifnc = 3 * segments;
    return zone;
  }

  // A simulated time around one pass of the time scale, the corners among them.
  double time(double passSeconds) {
    switch (below(6)) {
      case 0:
        return pick({0.0, -0.0, passSeconds, -passSeconds, 2 * passSeconds});
      case 1:
        return pick({1e300, -1e300, 5e-324, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()});
      case 2:
        return uniform(-3.0, 3.0) * passSeconds;
      default:
        return uniform(0.0, 1.0) * passSeconds;
    }
  }
  double step() {
    return chance(0.1) ? pick({0.0, -1e-6, 1e300, 5e-324, std::numeric_limits<double>::quiet_NaN()})
                       : pick({1e-6, 1e-7, 2.5e-5});
  }
  std::int32_t samplingFactor() {
    return chance(0.1) ? pick({0, -1, INT_MAX, INT_MIN}) : pick({1, 1, 2, 4, 16});
  }

 private:
  std::mt19937_64& random_;
};

}  // namespace zorvanel::validate
