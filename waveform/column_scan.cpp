#include "waveform/column_scan.hpp"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZORVANEL_COLUMN_SCAN_AVX2 1
#endif

namespace zorvanel::waveform::detail {
namespace {

// Four columns at a time with plain 64-bit words: true when all four are empty.
bool fourEmpty(const double* dpt, int column) noexcept {
  std::uint64_t words[4];
  std::memcpy(words, dpt + column, sizeof words);
  return ((words[0] ^ kEmptyColumnBits) | (words[1] ^ kEmptyColumnBits) |
          (words[2] ^ kEmptyColumnBits) | (words[3] ^ kEmptyColumnBits)) == 0;
}

#ifdef ZORVANEL_COLUMN_SCAN_AVX2
// 32 columns per step while all are empty (eight compares of four), then four at a time
// to the exact column. Loads stay within the 300 columns.
constexpr int kBlock = 32;

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i emptyLanes(const double* dpt,
                                                                      int column) noexcept {
  const __m256i empty = _mm256_set1_epi64x(static_cast<long long>(kEmptyColumnBits));
  const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dpt + column));
  return _mm256_cmpeq_epi64(words, empty);
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool blockEmpty(const double* dpt,
                                                                   int column) noexcept {
  __m256i all = emptyLanes(dpt, column);
  for (int lane = 4; lane < kBlock; lane += 4)
    all = _mm256_and_si256(all, emptyLanes(dpt, column + lane));
  return _mm256_testc_si256(all, _mm256_set1_epi64x(-1)) != 0;
}

// One bit per column of the four from `column`, set where a point is stored.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned storedOfFour(const double* dpt,
                                                                         int column) noexcept {
  return ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(emptyLanes(dpt, column)))) &
         0xFu;
}

[[gnu::target("avx2"), gnu::noinline]] int avx2Next(const double* dpt, int from) noexcept {
  int column = from;
  while (column + kBlock <= kCurveColumns && blockEmpty(dpt, column)) column += kBlock;
  for (; column + 4 <= kCurveColumns; column += 4) {
    const unsigned stored = storedOfFour(dpt, column);
    if (stored != 0) return column + std::countr_zero(stored);
  }
  while (column < kCurveColumns && !columnStored(dpt, column)) ++column;
  return column;
}

[[gnu::target("avx2"), gnu::noinline]] int avx2Previous(const double* dpt, int from) noexcept {
  int column = from;
  while (column - (kBlock - 1) >= 1 && blockEmpty(dpt, column - (kBlock - 1))) column -= kBlock;
  for (; column - 3 >= 1; column -= 4) {
    const unsigned stored = storedOfFour(dpt, column - 3);
    if (stored != 0) return column - 3 + (31 - std::countl_zero(stored));
  }
  while (column >= 1 && !columnStored(dpt, column)) --column;
  return column < 1 ? 0 : column;
}

// Asked once: the processor does not change under the process.
bool hasAvx2() noexcept {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

}  // namespace

int portableNextStoredColumn(const double* dpt, int from) noexcept {
  int column = from;
  while (column + 4 <= kCurveColumns && fourEmpty(dpt, column)) column += 4;
  while (column < kCurveColumns && !columnStored(dpt, column)) ++column;
  return column;
}

int portablePreviousStoredColumn(const double* dpt, int from) noexcept {
  int column = from;
  while (column - 3 >= 1 && fourEmpty(dpt, column - 3)) column -= 4;
  while (column >= 1 && !columnStored(dpt, column)) --column;
  return column < 1 ? 0 : column;
}

int wideNextStoredColumn(const double* dpt, int from) noexcept {
#ifdef ZORVANEL_COLUMN_SCAN_AVX2
  if (hasAvx2()) return avx2Next(dpt, from);
#endif
  return portableNextStoredColumn(dpt, from);
}

int widePreviousStoredColumn(const double* dpt, int from) noexcept {
#ifdef ZORVANEL_COLUMN_SCAN_AVX2
  if (hasAvx2()) return avx2Previous(dpt, from);
#endif
  return portablePreviousStoredColumn(dpt, from);
}

}  // namespace zorvanel::waveform::detail
