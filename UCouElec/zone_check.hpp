// What a zone must hold before the editor replays it as formula segments: the same rule
// for a zone opened in edit mode and for a slot file.
#pragma once

#include <cmath>
#include <cstdint>

#include "zorvanel/zorvanel.h"

namespace zorvanel::editor {

inline constexpr std::int32_t kValuesPerSegment = 10;
inline constexpr std::int32_t kCodesPerSegment = 3;
inline constexpr std::int32_t kMaxValues = 300;  // 30 segments
inline constexpr std::int32_t kMaxCodes = kCodesPerSegment * kMaxValues / kValuesPerSegment;

// 1 to 30 whole segments, three codes for every ten values.
[[nodiscard]] constexpr bool segmentCountsFit(std::int32_t Ipt, std::int32_t Ifnc) noexcept {
  return Ipt >= kValuesPerSegment && Ipt <= kMaxValues && Ipt % kValuesPerSegment == 0 &&
         Ifnc == kCodesPerSegment * Ipt / kValuesPerSegment;
}

// Every stored segment (the counts already fit) has finite times 0 <= T1 <= T2.
[[nodiscard]] inline bool segmentTimesValid(const TZonePar& zone) noexcept {
  for (std::int32_t i = 0; i < zone.Ipt; i += kValuesPerSegment) {
    const double start = zone.Dpt[i + 8];
    const double end = zone.Dpt[i + 9];
    if (!std::isfinite(start) || !std::isfinite(end) || !(0 <= start && start <= end)) return false;
  }
  return true;
}

// No segment, or 1 to 30 whole segments with matching counts, each with finite times
// 0 <= T1 <= T2.
[[nodiscard]] inline bool formulaCountsValid(const TZonePar& zone) noexcept {
  if (zone.Ipt == 0 && zone.Ifnc == 0) return true;
  return segmentCountsFit(zone.Ipt, zone.Ifnc) && segmentTimesValid(zone);
}

// Room for one more segment after what the counts say is stored.
[[nodiscard]] constexpr bool roomForSegment(std::int32_t Ipt, std::int32_t Ifnc) noexcept {
  return Ipt >= 0 && Ifnc >= 0 && Ipt <= kMaxValues - kValuesPerSegment &&
         Ifnc <= kMaxCodes - kCodesPerSegment;
}

// A scale index read from a zone; one outside 0..last is taken as 0.
[[nodiscard]] constexpr std::int32_t scaleIndexOrFirst(std::int32_t index,
                                                       std::int32_t last) noexcept {
  return index >= 0 && index <= last ? index : 0;
}

}  // namespace zorvanel::editor
