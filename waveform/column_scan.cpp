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

int portableNext(const double* dpt, int from) noexcept {
  int column = from;
  while (column + 4 <= kCurveColumns && fourEmpty(dpt, column)) column += 4;
  while (column < kCurveColumns && !columnStored(dpt, column)) ++column;
  return column;
}

int portablePrevious(const double* dpt, int from) noexcept {
  int column = from;
  while (column - 3 >= 1 && fourEmpty(dpt, column - 3)) column -= 4;
  while (column >= 1 && !columnStored(dpt, column)) --column;
  return column < 1 ? 0 : column;
}

#ifdef ZORVANEL_COLUMN_SCAN_AVX2
// Blocks of 32 columns at fixed places, the last one ending at column 299: [268, 300),
// [236, 268), ... [12, 44), and the head, columns 1 to 11, before them. The block of
// `first` gives the bits of both sides at once; from there each side tests whole blocks
// for emptiness (eight compares of four, one test) and takes the exact column from the
// bits of the first block that holds one.
constexpr int kBlock = 32;
constexpr int kHeadEnd = 12;  // the head: columns 1 to 11 (column 0 is never looked at)

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i emptyLanes(const double* dpt,
                                                                      int column) noexcept {
  const __m256i empty = _mm256_set1_epi64x(static_cast<long long>(kEmptyColumnBits));
  const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dpt + column));
  return _mm256_cmpeq_epi64(words, empty);
}

// One bit per column of the four from `column`, set where the column is empty.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint32_t emptyOf4(const double* dpt,
                                                                          int column) noexcept {
  return static_cast<std::uint32_t>(
      _mm256_movemask_pd(_mm256_castsi256_pd(emptyLanes(dpt, column))));
}

// Written out: GCC does not unroll such loops at -O2.
[[gnu::target("avx2"), gnu::always_inline]] inline bool blockEmpty(const double* dpt,
                                                                   int column) noexcept {
  const __m256i low =
      _mm256_and_si256(_mm256_and_si256(emptyLanes(dpt, column), emptyLanes(dpt, column + 4)),
                       _mm256_and_si256(emptyLanes(dpt, column + 8), emptyLanes(dpt, column + 12)));
  const __m256i high = _mm256_and_si256(
      _mm256_and_si256(emptyLanes(dpt, column + 16), emptyLanes(dpt, column + 20)),
      _mm256_and_si256(emptyLanes(dpt, column + 24), emptyLanes(dpt, column + 28)));
  return _mm256_testc_si256(_mm256_and_si256(low, high), _mm256_set1_epi64x(-1)) != 0;
}

// One bit per column of the block from `column`, set where a point is stored.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint32_t blockStored(const double* dpt,
                                                                             int column) noexcept {
  return ~(emptyOf4(dpt, column) | emptyOf4(dpt, column + 4) << 4 | emptyOf4(dpt, column + 8) << 8 |
           emptyOf4(dpt, column + 12) << 12 | emptyOf4(dpt, column + 16) << 16 |
           emptyOf4(dpt, column + 20) << 20 | emptyOf4(dpt, column + 24) << 24 |
           emptyOf4(dpt, column + 28) << 28);
}

// The head's stored columns, bit i for column i (1 to 11).
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint32_t headStored(
    const double* dpt) noexcept {
  return ~(emptyOf4(dpt, 0) | emptyOf4(dpt, 4) << 4 | emptyOf4(dpt, 8) << 8) & 0xFFEu;
}

[[gnu::target("avx2"), gnu::always_inline]] inline int lastBit(std::uint32_t bits) noexcept {
  return 31 - std::countl_zero(bits);
}

[[gnu::target("avx2"), gnu::noinline]] StoredNeighbours avx2Neighbours(const double* dpt,
                                                                       int first) noexcept {
  // The block of `first` (of column 299 for first = 300) and first's place in it, 0 to 32.
  const int column = first < kCurveColumns ? first : kCurveColumns - 1;
  const int start = column < kHeadEnd ? 0 : column - ((column - kHeadEnd) % kBlock);
  const std::uint32_t bits = start == 0 ? headStored(dpt) : blockStored(dpt, start);
  const int at = first - start;
  const std::uint32_t before = at >= kBlock ? ~0u : (1u << at) - 1u;
  StoredNeighbours found{0, kCurveColumns};

  if (const std::uint32_t above = bits & ~before; above != 0) {
    found.next = start + std::countr_zero(above);
  } else {
    int block = start == 0 ? kHeadEnd : start + kBlock;
    for (; block < kCurveColumns; block += kBlock) {
      if (!blockEmpty(dpt, block)) {
        found.next = block + std::countr_zero(blockStored(dpt, block));
        break;
      }
    }
  }

  if (const std::uint32_t below = bits & before; below != 0) {
    found.previous = start + lastBit(below);
  } else if (start != 0) {
    int block = start - kBlock;
    for (; block >= kHeadEnd; block -= kBlock) {
      if (!blockEmpty(dpt, block)) {
        found.previous = block + lastBit(blockStored(dpt, block));
        break;
      }
    }
    if (block < kHeadEnd) {
      const std::uint32_t head = headStored(dpt);
      found.previous = head != 0 ? lastBit(head) : 0;
    }
  }
  return found;
}

// Asked when the library is loaded: the processor does not change under the process.
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

StoredNeighbours portableStoredNeighbours(const double* dpt, int first) noexcept {
  return {first <= 1 ? 0 : portablePrevious(dpt, first - 1),
          first >= kCurveColumns ? kCurveColumns : portableNext(dpt, first)};
}

StoredNeighbours wideStoredNeighbours(const double* dpt, int first) noexcept {
#ifdef ZORVANEL_COLUMN_SCAN_AVX2
  if (kHasAvx2) return avx2Neighbours(dpt, first);
#endif
  return portableStoredNeighbours(dpt, first);
}

}  // namespace zorvanel::waveform::detail
