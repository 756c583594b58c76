// zorvanel-host's zone-file reading over any bytes, and over the same bytes fitted to a
// zone's size: a zone is taken exactly when its counts fit (the size, 0 <= Ipt <= 300 in
// tens, Ifnc = 3 * Ipt / 10 for formula segments), then byte for byte as stored; a refusal
// says why in words and leaves the caller's zone as it was.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.hpp"
#include "zone_file.hpp"

using namespace zorvanel;
using hosttool::kZoneBytes;

namespace {

bool countsFit(std::span<const unsigned char> bytes) {
  TZonePar zone;
  std::memcpy(&zone, bytes.data(), kZoneBytes);
  if (zone.Ipt < 0 || zone.Ipt > 300 || zone.Ipt % 10 != 0) return false;
  return zone.Dfnc[ZV_DFNC_KIND] != 0 || zone.Ifnc == 3 * zone.Ipt / 10;
}

void check(std::span<const unsigned char> bytes) {
  TZonePar zone;
  std::memset(&zone, 0xA5, sizeof zone);
  TZonePar before;
  std::memcpy(&before, &zone, sizeof zone);
  const std::string fault = hosttool::parseZone(bytes, zone);
  const bool taken = fault.empty();
  if (taken != (bytes.size() == kZoneBytes && countsFit(bytes))) fuzz::propertyFailed();
  const auto stored = hosttool::zoneBytes(taken ? zone : before);
  if (taken ? !std::equal(stored.begin(), stored.end(), bytes.begin(), bytes.end())
            : std::memcmp(&zone, &before, sizeof zone) != 0)
    fuzz::propertyFailed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  check(bytes);
  if (size != kZoneBytes) {
    // Most inputs are not zone-sized; their bytes, cut or padded with zeros, reach the rules.
    const auto kept = bytes.first(std::min(size, kZoneBytes));
    std::vector<unsigned char> fitted(kept.begin(), kept.end());
    fitted.resize(kZoneBytes);
    check(fitted);
  }
  return 0;
}
