// How the waveform arithmetic finds its faults without trapping.
//
// The library's arithmetic treats invalid operation, division by zero and overflow as
// faults, found at the step where they arise, as a trap would find them; underflow is
// quiet. Traps are never enabled: the host's process shares the floating-point
// environment, and every export masks exceptions for its own duration. Two equivalent
// ways find a fault under masked exceptions:
// - when every operand is finite, an operation faults exactly when its result is not
//   finite (a NaN from an invalid operation, an infinity from an overflow or a division
//   by zero), so checking each result is enough and costs no environment access;
// - when an operand is already a NaN or an infinity (a hand-made zone), a non-finite
//   result may be exact arithmetic (infinity times 2), so only the status flags tell;
//   the caller's flags are saved, cleared for the section and put back afterwards, in
//   both units (code that is not ours, such as a host's handler, may raise them on the x87
//   unit).
#pragma once

#include <cfenv>
#include <cmath>

#include "platform/floating_point.hpp"
#include "waveform/outcome.hpp"

namespace zorvanel::waveform {

// The flags a trap would report.
inline constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// A check is used in three ways inside the steps of a computation: every operand is
// taken through operand(), the result of every arithmetic step is tested with faulted(),
// and the result of every function of one operand (exp, log, cos...) with
// libraryFaulted().

// A library function reports its faults by its result: an overflow or a pole as an
// infinity from a finite operand, an invalid operation as a NaN from a number. Not every
// runtime raises the status flags for them (the Windows runtime's do not), so on both
// ways the result decides.
[[nodiscard]] inline bool libraryResultFaulted(double operand, double result) noexcept {
  return (!std::isfinite(result) && std::isfinite(operand)) ||
         (std::isnan(result) && !std::isnan(operand));
}

// Every operand finite: a result that is not finite is where a trap would have fired.
struct FiniteOperands {
  [[nodiscard]] static double operand(double value) noexcept { return value; }
  [[nodiscard]] static bool faulted(double result) noexcept { return !std::isfinite(result); }
  [[nodiscard]] static bool libraryFaulted(double, double result) noexcept {
    return !std::isfinite(result);
  }
};

// Some operand not finite: only the status flags (raised since the section began) tell.
// The compiler does not see the flags as a dependency and would move arithmetic across
// the flag accesses; the barriers keep each operand inside the section and finish each
// result before its flags are read.
struct FlaggedOperands {
  [[nodiscard]] static double operand(double value) noexcept {
    asm volatile("" : "+m"(value) : : "memory");
    return value;
  }
  [[nodiscard]] static bool faulted(double result) noexcept {
    asm volatile("" : : "m"(result) : "memory");
    return platform::fpu::faultFlagRaised();
  }
  // Whatever flags the function left are its own business: the next arithmetic step is
  // judged by its own flags only.
  [[nodiscard]] static bool libraryFaulted(double operand, double result) noexcept {
    asm volatile("" : : "m"(result) : "memory");
    const bool fault = libraryResultFaulted(operand, result);
    platform::fpu::clearFlags();
    return fault;
  }
};

// Saves the caller's flags of both units and clears them; puts them back on every way
// out, without raising any (a raised flag traps where the host unmasked it).
using FaultFlagSection = platform::FlagSection;

// In registers: an initializer_list would go through memory, a stall on the hot path.
template <class... Operands>
[[nodiscard]] bool allFinite(Operands... operands) noexcept {
  return (... & static_cast<unsigned>(std::isfinite(operands))) != 0;
}

// The status-flag way, out of the hot path.
template <class Steps>
[[gnu::noinline, gnu::cold]] detail::Outcome withStatusFlags(const Steps& steps) noexcept {
  const FaultFlagSection section;
  return steps(FlaggedOperands{});
}

// Runs `steps(check)`, the steps of a computation on `operands`, with the check that
// suits them. The result-checking way runs first: when it finds no fault its value is
// the flags' value too (no flag can rise without a non-finite result), and a fault it
// finds is one when every operand was finite. Only a fault found with an operand already
// a NaN or an infinity (a hand-made zone) needs the status flags to tell. The operands
// are thus looked at only off the usual path: `operandsFinite` is asked only then, so the
// operands need not be kept across the steps' calls.
template <class Steps, class OperandsFinite>
[[nodiscard]] detail::Outcome checkedArithmetic(const Steps& steps,
                                                const OperandsFinite& operandsFinite) noexcept {
  const detail::Outcome byResults = steps(FiniteOperands{});
  if (byResults.ok() || operandsFinite()) [[likely]]
    return byResults;
  return withStatusFlags(steps);
}

}  // namespace zorvanel::waveform
