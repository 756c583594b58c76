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

// The wide scans: the first stored column in [from, 300), 300 when there is none; the last
// stored column in [1, from], 0 when there is none.
[[nodiscard]] int wideNextStoredColumn(const double* dpt, int from) noexcept;
[[nodiscard]] int widePreviousStoredColumn(const double* dpt, int from) noexcept;
// The same with plain 64-bit words, where the processor has no 256-bit compares.
[[nodiscard]] int portableNextStoredColumn(const double* dpt, int from) noexcept;
[[nodiscard]] int portablePreviousStoredColumn(const double* dpt, int from) noexcept;

// The same answers; a dense curve is answered by the first column looked at.
[[nodiscard]] inline int nextStoredColumn(const double* dpt, int from) noexcept {
  if (from >= kCurveColumns || columnStored(dpt, from)) return from;
  return wideNextStoredColumn(dpt, from + 1);
}
[[nodiscard]] inline int previousStoredColumn(const double* dpt, int from) noexcept {
  if (from < 1 || columnStored(dpt, from)) return from < 1 ? 0 : from;
  return widePreviousStoredColumn(dpt, from - 1);
}

}  // namespace zorvanel::waveform::detail
