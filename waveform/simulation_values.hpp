// The values the simulation computes from a zone beside the source value itself: the
// generator sense applied, twice the internal resistance, and the two parts of the
// sinusoid of amplitude-and-phase mode. Pure functions of the zone: no value means an
// arithmetic fault.
#pragma once

#include <optional>

#include "waveform/outcome.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::waveform {

// The two parts of A*cos(phi) + j*A*sin(phi), A = `Dpt`[0], phi = `Dpt`[1] in radians.
struct SinusoidParts {
  double inPhase;
  double quadrature;
};

namespace detail {
[[nodiscard]] Outcome withSense(const TZonePar& zone, double value) noexcept;
[[nodiscard]] Outcome twiceResistance(const TZonePar& zone) noexcept;
[[nodiscard]] std::optional<SinusoidParts> sinusoidParts(const TZonePar& zone) noexcept;
}  // namespace detail

// The generator sense (`Dfnc`[133], +1 or -1, an integer used as a factor) times `value`.
[[nodiscard]] inline std::optional<double> withSense(const TZonePar& zone, double value) noexcept {
  return detail::asOptional(detail::withSense(zone, value));
}

// 2 * `ResInt`, what the host's solver takes for the internal resistance.
[[nodiscard]] inline std::optional<double> twiceResistance(const TZonePar& zone) noexcept {
  return detail::asOptional(detail::twiceResistance(zone));
}

[[nodiscard]] inline std::optional<SinusoidParts> sinusoidParts(const TZonePar& zone) noexcept {
  return detail::sinusoidParts(zone);
}

}  // namespace zorvanel::waveform
