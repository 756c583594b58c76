// The user-curve slot file's reader over any bytes, and over the same bytes fitted to a
// slot file's size: a file is taken exactly when it keeps the rules (the size, 10..300
// values in tens with 3 codes per segment, formula segments, finite times 0 <= T1 <= T2),
// a refusal names the first rule broken, and what was taken writes back byte for byte.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "UCouElec/slot_file.hpp"
#include "fuzz_input.hpp"

using namespace zorvanel;
using editor::SlotFileFault;

namespace {

// The file's own little-endian fields, read here apart from the reader under test.
std::uint64_t field(std::span<const unsigned char> bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
  return value;
}
std::int32_t int32At(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(field(bytes, at, 4)));
}
double valueAt(std::span<const unsigned char> bytes, int index) {
  return std::bit_cast<double>(field(bytes, 8 + 8 * static_cast<std::size_t>(index), 8));
}

SlotFileFault expectedFault(std::span<const unsigned char> bytes) {
  const std::int32_t ipt = int32At(bytes, 0), ifnc = int32At(bytes, 4);
  if (ipt < 10 || ipt > 300 || ipt % 10 != 0 || ifnc != 3 * ipt / 10)
    return SlotFileFault::WrongCounts;
  if (int32At(bytes, 8 + 300 * 8 + 4 * ZV_DFNC_KIND) != 0) return SlotFileFault::PointCurve;
  for (int i = 0; i < ipt; i += 10) {
    const double start = valueAt(bytes, i + 8), end = valueAt(bytes, i + 9);
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0 || end < start)
      return SlotFileFault::BadTimes;
  }
  return SlotFileFault::None;
}

void check(std::span<const unsigned char> bytes) {
  const editor::SlotFile file = editor::decodeSlotFile(bytes);
  if (bytes.size() != editor::kSlotFileSize) {
    if (file.fault != SlotFileFault::WrongSize) fuzz::propertyFailed();
    return;
  }
  if (file.fault != expectedFault(bytes)) fuzz::propertyFailed();
  if (file.fault != SlotFileFault::None) return;
  if (file.zone.ResInt != 0) fuzz::propertyFailed();
  const auto written = editor::encodeSlotFile(file.zone);
  if (!std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()))
    fuzz::propertyFailed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  check(bytes);
  if (size != editor::kSlotFileSize) {
    // Most inputs are not slot-sized; their bytes, cut or padded with zeros, reach the rules.
    const auto kept = bytes.first(std::min(size, editor::kSlotFileSize));
    std::vector<unsigned char> fitted(kept.begin(), kept.end());
    fitted.resize(editor::kSlotFileSize);
    check(fitted);
  }
  return 0;
}
