// The oscilloscope screen's geometry and the two knobs' index rules.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "waveform/scales.hpp"

namespace zorvanel::editor {

// The drawing area of the picture: columns 30 to 330, rows 0 to 300, both included; one
// division is 30 pixels both ways and row 150 is 0 A.
inline constexpr std::int32_t kScreenLeft = 30;
inline constexpr std::int32_t kScreenRight = 330;
inline constexpr std::int32_t kScreenTop = 0;
inline constexpr std::int32_t kScreenBottom = 300;
inline constexpr std::int32_t kZeroRow = 150;
inline constexpr double kPixelsPerDivision = 30.0;
inline constexpr double kScreenDivisions = 10.0;
// Point curves: one value per column 0 to 299 of the drawing area.
inline constexpr std::int32_t kPointColumns = 300;

// A pixel position rounded to nearest with ties to even (the rounding mode every export
// runs in); no value when it is not a number or does not fit a signed 32-bit integer.
[[nodiscard]] inline std::optional<std::int32_t> pixelOf(double position) noexcept {
  const double rounded = std::nearbyint(position);
  if (!(rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

[[nodiscard]] constexpr bool onScreenRow(std::int32_t row) noexcept {
  return row >= kScreenTop && row <= kScreenBottom;
}

// Knob positions 0 to 100 to scale indexes: seven positions per amplitude step (98 to
// 100 give the last, 14), five per time step (85 to 100 give the last, 17).
inline constexpr std::int32_t kAmplitudeKnobStep = 7;
inline constexpr std::int32_t kTimeKnobStep = 5;
inline constexpr auto kLastAmplitudeIndex =
    static_cast<std::int32_t>(waveform::kAmplitudeScales.size() - 1);
inline constexpr auto kLastTimeIndex = static_cast<std::int32_t>(waveform::kTimeScales.size() - 1);

[[nodiscard]] constexpr std::int32_t amplitudeIndexOfKnob(std::int32_t position) noexcept {
  return std::clamp(position / kAmplitudeKnobStep, 0, kLastAmplitudeIndex);
}
[[nodiscard]] constexpr std::int32_t timeIndexOfKnob(std::int32_t position) noexcept {
  return std::clamp(position / kTimeKnobStep, 0, kLastTimeIndex);
}

}  // namespace zorvanel::editor
