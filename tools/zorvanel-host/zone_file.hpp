// Zone files: the 2976-byte parameter zone exactly as the host stores it with a circuit
// (little-endian, the padding included), nothing before or after it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "zorvanel/zorvanel.h"

namespace zorvanel::hosttool {

inline constexpr std::size_t kZoneBytes = sizeof(TZonePar);

// Takes the bytes of a zone file into `zone` when they form a zone whose counts fit:
// exactly kZoneBytes bytes, 0 <= Ipt <= 300 and a multiple of 10, and for formula
// segments (Dfnc[138] = 0) Ifnc = 3 * Ipt / 10. Returns what is wrong in words, or an
// empty text when the zone was taken; on a refusal `zone` is left as it was.
[[nodiscard]] std::string parseZone(std::span<const unsigned char> bytes, TZonePar& zone);

// Reads and checks a zone file; a file that cannot be read or is refused throws a
// ToolError (kExitBadInput) naming the file.
[[nodiscard]] TZonePar readZoneFile(const std::filesystem::path& path);

// When the zone looks written for the other mode than `timeDomain` (an amplitude-and-phase
// zone has no segment and no point curve, an amplitude and a frequency in Dpt[0] and
// Dpt[2]), a warning that says which --mode to use; else an empty text.
[[nodiscard]] std::string otherModeHint(const TZonePar& zone, bool timeDomain);

// The zone's bytes, for writing it to a file.
[[nodiscard]] std::span<const unsigned char, kZoneBytes> zoneBytes(const TZonePar& zone);

}  // namespace zorvanel::hosttool
