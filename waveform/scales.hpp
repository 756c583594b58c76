// The oscilloscope's two scales, by the index the zone keeps: the time scale (`Dfnc`[136],
// the editor's `IDt`) and the amplitude scale (`Dfnc`[135], the editor's `IDy1`). One
// table each, shared by the simulation, the info text and the editor's knobs and labels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "zorvanel/zorvanel.h"

namespace zorvanel::waveform {

struct TimeScale {
  double secondsPerDivision;     // Dt
  std::u16string_view label;     // the editor's `Temps` label
  std::u16string_view infoText;  // the info text's label: 5 µs has one space more there
};

struct AmplitudeScale {
  double amperesPerDivision;  // Dy1
  std::u16string_view label;  // the editor's `Amper1` label
};

namespace detail {
// µ is the micro sign (U+00B5).
// clang-format off
inline constexpr std::array<TimeScale, 18> kTimeScaleTable{{
    {0.2,       u"200mS", u"200mS" },
    {0.1,       u"100mS", u"100mS" },
    {0.05,      u" 50mS", u" 50mS" },
    {0.02,      u" 20mS", u" 20mS" },
    {0.01,      u" 10mS", u" 10mS" },
    {0.005,     u"  5mS", u"  5mS" },
    {0.002,     u"  2mS", u"  2mS" },
    {0.001,     u"  1mS", u"  1mS" },
    {0.0005,    u"500µS", u"500µS" },
    {0.0002,    u"200µS", u"200µS" },
    {0.0001,    u"100µS", u"100µS" },
    {0.00005,   u" 50µS", u" 50µS" },
    {0.00002,   u" 20µS", u" 20µS" },
    {0.00001,   u" 10µS", u" 10µS" },
    {0.000005,  u"  5µS", u"   5µS"},
    {0.000002,  u"  2µS", u"  2µS" },
    {0.000001,  u"  1µS", u"  1µS" },
    {0.0000005, u" .5µS", u" .5µS" },
}};

inline constexpr std::array<AmplitudeScale, 15> kAmplitudeScaleTable{{
    {5,      u" 5 A"},
    {2,      u" 2 A"},
    {1,      u" 1 A"},
    {0.5,    u".5 A"},
    {0.2,    u".2 A"},
    {0.1,    u".1 A"},
    {0.05,   u"50mA"},
    {0.02,   u"20mA"},
    {0.01,   u"10mA"},
    {0.005,  u" 5mA"},
    {0.002,  u" 2mA"},
    {0.001,  u" 1mA"},
    {0.0005, u".5mA"},
    {0.0002, u".2mA"},
    {0.0001, u".1mA"},
}};
// clang-format on
}  // namespace detail

// Time scales by index 0..17: 0.2 s down to 0.5 µs per division.
inline constexpr std::span<const TimeScale, 18> kTimeScales{detail::kTimeScaleTable};
// Amplitude scales by index 0..14: 5 A down to 0.1 mA per division.
inline constexpr std::span<const AmplitudeScale, 15> kAmplitudeScales{detail::kAmplitudeScaleTable};

// The time scale of an index; any index outside the table reads as index 0 (0.2 s), as
// the simulation has always taken it.
[[nodiscard]] constexpr const TimeScale& timeScaleOrFirst(std::int32_t index) noexcept {
  if (index < 0 || static_cast<std::size_t>(index) >= kTimeScales.size()) return kTimeScales[0];
  return kTimeScales[static_cast<std::size_t>(index)];
}

// Dt for a time scale index, with the same fallback.
[[nodiscard]] constexpr double timeScaleSeconds(std::int32_t index) noexcept {
  return timeScaleOrFirst(index).secondsPerDivision;
}

// Hosts get the same seconds per division from the public header (ZV_TIME_SCALE_SECONDS),
// to know how long a pass lasts: the two tables stay one.
namespace detail {
constexpr bool timeScalesAsInHeader() {
  constexpr double header[] = {ZV_TIME_SCALE_SECONDS};
  if (std::size(header) != kTimeScaleTable.size() || ZV_TIME_SCALE_COUNT != std::size(header))
    return false;
  for (std::size_t i = 0; i < std::size(header); ++i)
    if (header[i] != kTimeScaleTable[i].secondsPerDivision) return false;
  return kAmplitudeScaleTable.size() == ZV_AMPLITUDE_SCALE_COUNT;
}
}  // namespace detail
static_assert(detail::timeScalesAsInHeader(), "the header's scale table differs from ours");

}  // namespace zorvanel::waveform
