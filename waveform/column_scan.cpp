#include "waveform/column_scan.hpp"

#include <algorithm>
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
// Blocks of 32 columns at fixed places, the last one ending at column 299: block 1 is
// [12, 44), block 9 [268, 300), and the head, columns 1 to 11, comes before them (column
// 0 is never looked at). The block of `first` gives the bits of both sides at once; from
// there each side tests whole blocks for emptiness and takes the exact column from the
// bits of the first block that holds one. The blocks of either side are a chain written
// out and entered by a switch, so that no loop is counted between them: a 2-point curve
// reads every column at each call, and the tests are most of its cost.
constexpr int kBlock = 32;
constexpr int kHeadEnd = 12;
constexpr int kBlocks = (kCurveColumns - kHeadEnd) / kBlock;  // 9, numbered 1 to 9
static_assert(kHeadEnd + kBlocks * kBlock == kCurveColumns);

constexpr int blockStart(int block) {
  return kHeadEnd + (block - 1) * kBlock;
}

#define ZORVANEL_SCAN_TARGET gnu::target("avx2,bmi,bmi2")

// The columns and the two constants of the compares, made once per call: GCC would
// otherwise build them again before every block (it takes them for cheaper than a
// register), so they pass through an empty asm that hides their values from it.
struct Columns {
  const double* dpt;
  __m256i empty;  // 10000's bits in each 64-bit lane
  __m256i ones;
};

[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline Columns columnsOf(const double* dpt) noexcept {
  __m256i empty = _mm256_set1_epi64x(static_cast<long long>(kEmptyColumnBits));
  __m256i ones = _mm256_set1_epi64x(-1);
  asm("" : "+x"(empty), "+x"(ones));
  return {dpt, empty, ones};
}

// All ones in each 64-bit lane whose column (of the four from `column`) is empty.
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline __m256i emptyLanes(Columns columns,
                                                                       int column) noexcept {
  const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.dpt + column));
  return _mm256_cmpeq_epi64(words, columns.empty);
}

// The emptiness of 16 columns from `column`, two bytes per column (all ones where the
// column is empty), by the saturating packs of the four 64-bit compares. Each dword holds
// two columns; the packs work within 128-bit halves, so the dwords hold columns 0-1, 4-5,
// 8-9, 12-13, then 2-3, 6-7, 10-11, 14-15.
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline __m256i emptyPairs(Columns columns,
                                                                       int column) noexcept {
  return _mm256_packs_epi16(
      _mm256_packs_epi32(emptyLanes(columns, column), emptyLanes(columns, column + 4)),
      _mm256_packs_epi32(emptyLanes(columns, column + 8), emptyLanes(columns, column + 12)));
}

[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline __m256i inColumnOrder(__m256i pairs) noexcept {
  return _mm256_permutevar8x32_epi32(pairs, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// A block's 32 columns as two halves of emptyPairs.
struct Block {
  __m256i low;
  __m256i high;
};

[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline Block blockAt(Columns columns,
                                                                  int column) noexcept {
  return {emptyPairs(columns, column), emptyPairs(columns, column + 16)};
}

[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline bool isEmpty(Columns columns,
                                                                 const Block& block) noexcept {
  return _mm256_testc_si256(_mm256_and_si256(block.low, block.high), columns.ones) != 0;
}

// One bit per column of the block, set where a point is stored. The last pack takes one
// byte of each pair and leaves the 64-bit quarters in the order 0, 2, 1, 3.
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline std::uint32_t storedBits(
    const Block& block) noexcept {
  const __m256i bytes = _mm256_packs_epi16(inColumnOrder(block.low), inColumnOrder(block.high));
  return ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_permute4x64_epi64(bytes, 0b11'01'10'00)));
}

// The head's stored columns, two bits per column: bits 2i and 2i + 1 for column i (1 to 11).
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline std::uint32_t headStoredPairs(
    Columns columns) noexcept {
  const auto empty =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(inColumnOrder(emptyPairs(columns, 0))));
  return ~empty & 0x00FF'FFFCu;
}

[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline int lastBit(std::uint32_t bits) noexcept {
  return 31 - std::countl_zero(bits);
}

// The last stored column of the head, 0 when there is none. Columns 1 to 12 are tested
// first (column 0 is stored in most curves, and 12 is masked out of the bits after).
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline int previousInHead(Columns columns) noexcept {
  const __m256i empty = _mm256_and_si256(
      _mm256_and_si256(emptyLanes(columns, 1), emptyLanes(columns, 5)), emptyLanes(columns, 9));
  if (_mm256_testc_si256(empty, columns.ones) != 0) return 0;
  const std::uint32_t head = headStoredPairs(columns);
  return head != 0 ? lastBit(head) / 2 : 0;
}

// Whether block `block` holds a stored column; its place and compares are kept for the bits.
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline bool holds(Columns columns, int block,
                                                               Block& found, int& start) noexcept {
  start = blockStart(block);
  found = blockAt(columns, start);
  return !isEmpty(columns, found);
}

// The first stored column in blocks `block` to 9; 300 when there is none.
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline int nextFromBlock(Columns columns,
                                                                      int block) noexcept {
  Block found;
  int start = 0;
  switch (block) {
    case 1:
      if (holds(columns, 1, found, start)) break;
      [[fallthrough]];
    case 2:
      if (holds(columns, 2, found, start)) break;
      [[fallthrough]];
    case 3:
      if (holds(columns, 3, found, start)) break;
      [[fallthrough]];
    case 4:
      if (holds(columns, 4, found, start)) break;
      [[fallthrough]];
    case 5:
      if (holds(columns, 5, found, start)) break;
      [[fallthrough]];
    case 6:
      if (holds(columns, 6, found, start)) break;
      [[fallthrough]];
    case 7:
      if (holds(columns, 7, found, start)) break;
      [[fallthrough]];
    case 8:
      if (holds(columns, 8, found, start)) break;
      [[fallthrough]];
    case 9:
      if (holds(columns, 9, found, start)) break;
      [[fallthrough]];
    case 10:
      return kCurveColumns;
    default:  // no other block: the switch needs no range test
      __builtin_unreachable();
  }
  return start + std::countr_zero(storedBits(found));
}

// The last stored column in blocks `block` down to 1, then in the head; 0 when there is none.
[[ZORVANEL_SCAN_TARGET, gnu::always_inline]] inline int previousFromBlock(Columns columns,
                                                                          int block) noexcept {
  Block found;
  int start = 0;
  switch (block) {
    case 9:
      if (holds(columns, 9, found, start)) break;
      [[fallthrough]];
    case 8:
      if (holds(columns, 8, found, start)) break;
      [[fallthrough]];
    case 7:
      if (holds(columns, 7, found, start)) break;
      [[fallthrough]];
    case 6:
      if (holds(columns, 6, found, start)) break;
      [[fallthrough]];
    case 5:
      if (holds(columns, 5, found, start)) break;
      [[fallthrough]];
    case 4:
      if (holds(columns, 4, found, start)) break;
      [[fallthrough]];
    case 3:
      if (holds(columns, 3, found, start)) break;
      [[fallthrough]];
    case 2:
      if (holds(columns, 2, found, start)) break;
      [[fallthrough]];
    case 1:
      if (holds(columns, 1, found, start)) break;
      [[fallthrough]];
    case 0:
      return previousInHead(columns);
    default:  // no other block: the switch needs no range test
      __builtin_unreachable();
  }
  return start + lastBit(storedBits(found));
}

[[ZORVANEL_SCAN_TARGET, gnu::noinline]] StoredNeighbours avx2Neighbours(const double* dpt,
                                                                        int first) noexcept {
  const Columns columns = columnsOf(dpt);
  StoredNeighbours found{-1, -1};
  int nextBlock = 1;
  int previousBlock = 0;  // 0: the head has been looked at
  if (first < kHeadEnd) {
    const std::uint32_t head = headStoredPairs(columns);
    const std::uint32_t below = _bzhi_u32(head, static_cast<unsigned>(2 * first));
    const std::uint32_t above = head ^ below;
    found.previous = below != 0 ? lastBit(below) / 2 : 0;
    if (above != 0) found.next = std::countr_zero(above) / 2;
  } else {
    // The block of `first`, of column 299 for first = 300; first's place in it, 0 to 32.
    const int block =
        static_cast<int>(static_cast<unsigned>(std::min(first, kCurveColumns - 1) - kHeadEnd) /
                         kBlock) +
        1;
    const int start = blockStart(block);
    const Block here = blockAt(columns, start);
    nextBlock = block + 1;
    previousBlock = block - 1;
    if (!isEmpty(columns, here)) {
      const std::uint32_t bits = storedBits(here);
      const std::uint32_t below = _bzhi_u32(bits, static_cast<unsigned>(first - start));
      const std::uint32_t above = bits ^ below;
      if (above != 0) found.next = start + std::countr_zero(above);
      if (below != 0) found.previous = start + lastBit(below);
    }
  }
  if (found.next < 0) found.next = nextFromBlock(columns, nextBlock);
  if (found.previous < 0) found.previous = previousFromBlock(columns, previousBlock);
  return found;
}

#undef ZORVANEL_SCAN_TARGET

// Asked when the library is loaded: the processor does not change under the process.
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
         __builtin_cpu_supports("bmi2") != 0;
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
