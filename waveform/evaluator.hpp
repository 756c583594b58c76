// The segment formula evaluator: the only place a segment formula is evaluated, so that
// the editor's drawing and the simulated current follow the same arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "waveform/outcome.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::waveform {

// The missing value: an undefined formula value, and an empty column of a point curve.
inline constexpr double kMissingValue = ZV_MISSING_VALUE;

namespace detail {
[[nodiscard]] Outcome evaluateSegment(std::int32_t r1, std::int32_t r2, std::int32_t r3,
                                      std::span<const double, 10> v, double T) noexcept;
// The same with FNC1, FNC2, FNC3 where the zone holds them, each read where its step
// needs it (the time step's way).
[[nodiscard]] Outcome evaluateSegment(std::span<const std::int32_t, 3> fnc,
                                      std::span<const double, 10> v, double T) noexcept;
[[nodiscard]] Outcome evaluateSegmentByStatusFlags(std::int32_t r1, std::int32_t r2,
                                                   std::int32_t r3, std::span<const double, 10> v,
                                                   double T) noexcept;
}  // namespace detail

// Y = g*FNC1[FNC2((a*X+b)**e) / FNC3((c*X+d)**f)]+h for one segment at time position T
// (in divisions). r1, r2, r3 are FNC1, FNC2, FNC3 (ZV_FNC_* codes); v is the segment block a, b, e,
// c, d, f, g, h, T1, T2 (T1 and T2 are the callers' business).
//
// Returns the value, kMissingValue (10000) for a domain failure or an invalid code, and
// no value for an arithmetic fault: an invalid operation, a division by zero or an
// overflow at any step. Underflow is quiet.
//
// Runs under masked exceptions (as every export sets them) and never changes the control
// word. It never clears a status flag its caller had raised, and raises no fault flag
// unless it reports a fault.
[[nodiscard]] inline std::optional<double> EquaCouElec(std::int32_t r1, std::int32_t r2,
                                                       std::int32_t r3,
                                                       std::span<const double, 10> v,
                                                       double T) noexcept {
  return detail::asOptional(detail::evaluateSegment(r1, r2, r3, v, T));
}

// The same evaluation, always finding faults by the status flags: what EquaCouElec falls
// back to when an operand is a NaN or an infinity. Separate so that tests can hold both
// ways to the same cases.
[[nodiscard]] inline std::optional<double> EquaCouElecByStatusFlags(std::int32_t r1,
                                                                    std::int32_t r2,
                                                                    std::int32_t r3,
                                                                    std::span<const double, 10> v,
                                                                    double T) noexcept {
  return detail::asOptional(detail::evaluateSegmentByStatusFlags(r1, r2, r3, v, T));
}

}  // namespace zorvanel::waveform
