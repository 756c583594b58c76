// Where the stored points of a point curve are: the empty columns (the missing value
// 10000) between them are skipped many at a time, so that a sparse curve costs about what
// a dense one does. The columns are read afresh at every call; nothing is kept.
#pragma once

#include <bit>
#include <cstdint>

#include "waveform/evaluator.hpp"

namespace zorvanel::waveform::detail {

inline constexpr int kCurveColumns = 300;

// A column is empty when it holds exactly 10000: the same as comparing the value with
// 10000 (that number has one encoding and no NaN equals it), without touching the
// floating-point flags.
inline constexpr std::uint64_t kEmptyColumnBits = std::bit_cast<std::uint64_t>(kMissingValue);

[[nodiscard]] inline bool columnStored(const double* dpt, int column) noexcept {
  return std::bit_cast<std::uint64_t>(dpt[column]) != kEmptyColumnBits;
}

// The stored columns on either side of column `first` (1 to 300): `next`, the first in
// [first, 300), 300 when there is none; `previous`, the last in [1, first - 1], 0 when
// there is none. Column 0 is never looked at. Eight bytes: returned in one register.
struct StoredNeighbours {
  std::int32_t previous;
  std::int32_t next;
};

// The wide scan, on whatever the processor offers.
[[nodiscard]] StoredNeighbours wideStoredNeighbours(const double* dpt, int first) noexcept;
// The same with plain 64-bit words (where the processor has no 256-bit compares).
[[nodiscard]] StoredNeighbours portableStoredNeighbours(const double* dpt, int first) noexcept;

// A dense curve is answered by the two columns beside `first`.
[[nodiscard]] inline StoredNeighbours storedNeighbours(const double* dpt, int first) noexcept {
  const bool nextHere = first >= kCurveColumns || columnStored(dpt, first);
  const bool previousHere = first <= 1 || columnStored(dpt, first - 1);
  if (nextHere && previousHere) [[likely]]
    return {first <= 1 ? 0 : first - 1, first};
  return wideStoredNeighbours(dpt, first);
}

}  // namespace zorvanel::waveform::detail
