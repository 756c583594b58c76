/*
 * Turns a zone into the fixed byte image of a slot file and back. Both ways go through the same
 * sequence with a small cursor that moves on by the width of each value, so a change of order or
 * width must be made on both sides. Decoding tests the size before it reads and the content
 * afterwards.
 */
#include "UCouElec/slot_file.hpp"

#include <bit>

#include "UCouElec/zone_check.hpp"

namespace zorvanel::editor {
namespace {

static_assert(kSlotFileSize == 2964);

// Explicit little-endian bytes, whatever the machine's order and the zone's layout.
class Writer {
 public:
  explicit Writer(std::array<unsigned char, kSlotFileSize>& out) : out_(out) {}
  // Lowest byte first: put(2964, 4) writes 94 0B 00 00 in hexadecimal.
  void put(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_[at_++] = static_cast<unsigned char>(value >> (8 * i));
  }
  void int32(std::int32_t value) { put(static_cast<std::uint32_t>(value), 4); }
  // The bit pattern is stored, so no digits are lost as they could be in a text form.
  void float64(double value) { put(std::bit_cast<std::uint64_t>(value), 8); }

 private:
  std::array<unsigned char, kSlotFileSize>& out_;
  std::size_t at_ = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const unsigned char> in) : in_(in) {}
  std::uint64_t take(int bytes) {
    std::uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift, which for a double goes up to 56.
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{in_[at_++]} << (8 * i);
    return value;
  }
  std::int32_t int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(take(4))); }
  double float64() { return std::bit_cast<double>(take(8)); }

 private:
  std::span<const unsigned char> in_;
  std::size_t at_ = 0;
};

}  // namespace

std::array<unsigned char, kSlotFileSize> encodeSlotFile(const TZonePar& zone) noexcept {
  std::array<unsigned char, kSlotFileSize> bytes{};
  Writer out(bytes);
  out.int32(zone.Ipt);
  out.int32(zone.Ifnc);
  for (const double value : zone.Dpt) out.float64(value);
  for (const std::int32_t code : zone.Dfnc) out.int32(code);
  return bytes;
}

SlotFile decodeSlotFile(std::span<const unsigned char> bytes) noexcept {
  SlotFile file;
  // Reader does not test the length itself, so this must come before the first take.
  if (bytes.size() != kSlotFileSize) {
    file.fault = SlotFileFault::WrongSize;
    return file;
  }
  Reader in(bytes);
  TZonePar& zone = file.zone;
  zone.Ipt = in.int32();
  zone.Ifnc = in.int32();
  for (double& value : zone.Dpt) value = in.float64();
  for (std::int32_t& code : zone.Dfnc) code = in.int32();
  // The counts come first, so the times are examined only when the counts fit.
  if (!segmentCountsFit(zone.Ipt, zone.Ifnc))
    file.fault = SlotFileFault::WrongCounts;
  else if (zone.Dfnc[ZV_DFNC_KIND] != 0)
    file.fault = SlotFileFault::PointCurve;
  else if (!segmentTimesValid(zone))
    file.fault = SlotFileFault::BadTimes;
  return file;
}

}  // namespace zorvanel::editor
