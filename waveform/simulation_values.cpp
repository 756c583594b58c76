/*
 * Multiplies values taken from a zone and reports arithmetic faults instead of returning a bad
 * number. Both helpers hand checkedArithmetic the computation plus a test that its inputs are
 * finite. A fault travels back as an empty Outcome, which the sinusoid pair turns into nullopt.
 */
#include "waveform/simulation_values.hpp"

#include <cmath>

#include "platform/maths.hpp"
#include "waveform/fault_check.hpp"

namespace zorvanel::waveform {

namespace {

using detail::Outcome;
namespace maths = platform::maths;

Outcome product(double factor, double value) {
  // The check is a generic parameter, so the same steps can run under different ways of detecting
  // a fault.
  return checkedArithmetic(
      [=](auto check) -> Outcome {
        const double result = check.operand(factor) * check.operand(value);
        if (check.faulted(result)) return Outcome::none();
        return Outcome::of(result);
      },
      [&] { return allFinite(factor, value); });
}

template <class Function>
Outcome amplitudeTimes(double amplitude, double phase, Function function) {
  return checkedArithmetic(
      [&](auto check) -> Outcome {
        const double angle = check.operand(phase);
        const double ratio = function(angle);
        // Judged with its argument and before the multiplication, so a faulted ratio never reaches
        // the amplitude.
        if (check.libraryFaulted(angle, ratio)) return Outcome::none();
        const double part = check.operand(amplitude) * ratio;
        if (check.faulted(part)) return Outcome::none();
        return Outcome::of(part);
      },
      [&] { return allFinite(amplitude, phase); });
}

}  // namespace

Outcome detail::withSense(const TZonePar& zone, double value) noexcept {
  // The integer enters unchanged as a factor: -1 with 2.5 gives -2.5.
  return product(static_cast<double>(zone.Dfnc[ZV_DFNC_SENSE]), value);
}

Outcome detail::twiceResistance(const TZonePar& zone) noexcept {
  return product(2.0, zone.ResInt);
}

std::optional<SinusoidParts> detail::sinusoidParts(const TZonePar& zone) noexcept {
  const double amplitude = zone.Dpt[0];
  const double phase = zone.Dpt[1];
  const Outcome cosine = amplitudeTimes(amplitude, phase, [](double x) { return maths::cos(x); });
  // Both parts or neither: a cosine fault returns before the sine is computed. Amplitude 2 at
  // phase 0 gives 2 and 0.
  if (!cosine.ok()) return std::nullopt;
  const Outcome sine = amplitudeTimes(amplitude, phase, [](double x) { return maths::sin(x); });
  if (!sine.ok()) return std::nullopt;
  return SinusoidParts{cosine.value, sine.value};
}

}  // namespace zorvanel::waveform
