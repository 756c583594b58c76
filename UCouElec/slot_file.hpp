// The user-curve slot file: the working copy's segment data without a header, 2964 bytes,
// little-endian, in the order Ipt, Ifnc, Dpt, Dfnc (not the zone's order). Both ways are
// plain functions over bytes: no file, no window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "zorvanel/zorvanel.h"

namespace zorvanel::editor {

inline constexpr std::size_t kSlotFileSize = 4 + 4 + 300 * 8 + 139 * 4;  // 2964

// Why a slot file is refused.
enum class SlotFileFault : std::uint8_t {
  None,
  WrongSize,    // not exactly 2964 bytes
  WrongCounts,  // Ipt not 10..300 in tens, or Ifnc not 3 codes per segment
  PointCurve,   // Dfnc[138] not 0: the slot holds no formula segments
  BadTimes,     // a segment whose times are not finite with 0 <= T1 <= T2
};

struct SlotFile {
  SlotFileFault fault = SlotFileFault::None;
  TZonePar zone{};  // Ipt, Ifnc, Dpt and Dfnc as read; ResInt stays 0
};

// The file of the zone's Ipt, Ifnc, Dpt and Dfnc (the whole of both arrays).
[[nodiscard]] std::array<unsigned char, kSlotFileSize> encodeSlotFile(
    const TZonePar& zone) noexcept;

// The content of a slot file, or the first rule it breaks; on a fault the zone holds
// nothing that may be used.
[[nodiscard]] SlotFile decodeSlotFile(std::span<const unsigned char> bytes) noexcept;

}  // namespace zorvanel::editor
