// A value or a fault, as the waveform functions hand it across a call.
//
// The public functions answer with std::optional<double> (no value: a fault, or a failed
// check of a host array). GCC returns an optional<double> through memory, a one-byte
// store read back by an eight-byte load, which stalls every return on the time-step
// path; so the work is done out of line returning an Outcome, which travels in two
// registers under the System V convention (Linux), and the optional is made inline at
// the caller. The Microsoft x64 convention returns a struct of more than 8 bytes through
// memory. With link-time optimisation the time step is flattened into the export, and
// only two kinds of call there return one: the cold status-flag evaluations, and on
// Windows the evaluator's general steps (out of line there, see evaluator.cpp), which
// hand theirs back packed in a 16-byte vector, which that convention returns in xmm0.
// Fitting it in 8 bytes would mean marking the fault inside the double, which a hand-made
// zone's NaN payload could imitate.
#pragma once

#include <cstdint>
#include <optional>

namespace zorvanel::waveform::detail {

struct Outcome {
  double value;
  std::uint64_t fault;  // not 0: no value

  [[nodiscard]] static constexpr Outcome of(double result) noexcept { return {result, 0}; }
  [[nodiscard]] static constexpr Outcome none() noexcept { return {0.0, 1}; }
  [[nodiscard]] constexpr bool ok() const noexcept { return fault == 0; }
};

[[nodiscard]] inline std::optional<double> asOptional(Outcome outcome) noexcept {
  if (!outcome.ok()) return std::nullopt;
  return outcome.value;
}

}  // namespace zorvanel::waveform::detail
