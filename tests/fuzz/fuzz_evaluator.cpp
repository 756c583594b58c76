// The segment formula evaluator over any codes, coefficients and time: both ways of
// finding faults agree bit for bit, a value comes with no fault flag raised, flags the
// caller had raised stay raised, and the control word never changes.
#include <bit>
#include <cfenv>
#include <cstdint>

#include "fuzz_input.hpp"
#include "waveform/evaluator.hpp"

using namespace zorvanel;

namespace {

// A signalling NaN raises the invalid flag even in the comparison g = 0, which the two
// ways of finding faults read differently (the checked way keeps 10000 from a later
// domain failure, the flag way calls it a fault); no computation makes one, and the
// exports restore the host's flags either way. They are made quiet here.
double quiet(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool signalling = (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u &&
                          (bits & 0x000FFFFFFFFFFFFFu) != 0 && (bits & 0x0008000000000000u) == 0;
  return signalling ? std::bit_cast<double>(bits | 0x0008000000000000u) : x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const auto r1 = input.take<std::int32_t>();
  const auto r2 = input.take<std::int32_t>();
  const auto r3 = input.take<std::int32_t>();
  double v[10];
  for (double& value : v) value = quiet(input.take<double>());
  const auto T = quiet(input.take<double>());
  const bool inexactBefore = (input.take<std::uint8_t>() & 1) != 0;

  constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  std::feclearexcept(FE_ALL_EXCEPT);
  if (inexactBefore) std::feraiseexcept(FE_INEXACT);
  std::fenv_t control;
  std::fegetenv(&control);
  const std::optional<double> byChecks = waveform::EquaCouElec(r1, r2, r3, std::span(v), T);
  const int flagsAfterChecks = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::optional<double> byFlags =
      waveform::EquaCouElecByStatusFlags(r1, r2, r3, std::span(v), T);
  const int flagsAfterFlags = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);

  if (byChecks.has_value() != byFlags.has_value()) fuzz::propertyFailed();
  if (byChecks && std::bit_cast<std::uint64_t>(*byChecks) != std::bit_cast<std::uint64_t>(*byFlags))
    fuzz::propertyFailed();
  if (byChecks && ((flagsAfterChecks | flagsAfterFlags) & kFaults) != 0) fuzz::propertyFailed();
  if (inexactBefore && (flagsAfterChecks & FE_INEXACT) == 0) fuzz::propertyFailed();
  std::fenv_t after;
  std::fegetenv(&after);
  if (after.__control_word != control.__control_word ||
      (after.__mxcsr & ~0x3Fu) != (control.__mxcsr & ~0x3Fu))
    fuzz::propertyFailed();
  return 0;
}
