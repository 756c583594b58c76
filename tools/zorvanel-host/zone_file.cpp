/*
 * Moves a parameter zone between its stored bytes and a TZonePar, and judges from its contents
 * which mode it suits. On loading, readZoneFile buffers the file, parseZone checks size and counts
 * in that buffer before copying it, and a refusal travels back as a phrase that readZoneFile
 * completes into a ToolError. No state is kept between calls.
 */
#include "zone_file.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "output_file.hpp"
#include "tool_error.hpp"

namespace zorvanel::hosttool {

namespace {
// Reads a little-endian 32-bit integer at `offset`: the file's bytes are the stored
// format, whatever the record's alignment in memory.
std::int32_t int32At(std::span<const unsigned char> bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Byte i lands at bit 8i, so 2C 01 00 00 gives 0x2C + 0x100 = 300; the unsigned type keeps the
  // top byte's shift out of a sign bit.
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return static_cast<std::int32_t>(value);
}
}  // namespace

std::string parseZone(std::span<const unsigned char> bytes, TZonePar& zone) {
  if (bytes.size() != kZoneBytes)
    return "is " + std::to_string(bytes.size()) + " bytes long, a zone is " +
           std::to_string(kZoneBytes);
  const std::int32_t ipt = int32At(bytes, offsetof(TZonePar, Ipt));
  const std::int32_t ifnc = int32At(bytes, offsetof(TZonePar, Ifnc));
  const std::int32_t kind = int32At(bytes, offsetof(TZonePar, Dfnc) + 4 * ZV_DFNC_KIND);
  // Bounding Ipt first keeps 3 * ipt / 10 below exact and free of overflow: Ipt = 20 is two
  // segments and needs Ifnc = 6.
  if (ipt < 0 || ipt > 300 || ipt % 10 != 0)
    return "has Ipt = " + std::to_string(ipt) +
           ", not a multiple of 10 from 0 to 300 (10 values per segment)";
  if (kind == 0 && ifnc != 3 * ipt / 10)
    return "has Ifnc = " + std::to_string(ifnc) + " for Ipt = " + std::to_string(ipt) + ", not " +
           std::to_string(3 * ipt / 10) + " (3 function codes per segment)";
  // Unlike the checked integers, this is a raw image: the fields come out right only where the
  // host's byte order and layout match the file's.
  std::memcpy(&zone, bytes.data(), kZoneBytes);
  return {};
}

TZonePar readZoneFile(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(path, false), &std::fclose);
  if (!file) throw ToolError(kExitBadInput, "cannot open the zone file " + displayName(path));
  // One byte more than a zone tells a long file from a zone.
  std::vector<unsigned char> bytes(kZoneBytes + 1);
  const std::size_t length = std::fread(bytes.data(), 1, bytes.size(), file.get());
  // A short count can mean end of file or an error; testing here keeps a failed read from being
  // reported as a wrong size.
  if (std::ferror(file.get()) != 0)
    throw ToolError(kExitBadInput, "cannot read the zone file " + displayName(path));
  bytes.resize(length);
  // Reading stops one byte past a zone, so the true size is unknown and parseZone's exact wording
  // would mislead.
  std::string fault = length > kZoneBytes ? "is longer than " + std::to_string(kZoneBytes) +
                                                " bytes, the size of a zone"
                                          : std::string();
  TZonePar zone{};
  if (fault.empty()) fault = parseZone(bytes, zone);
  if (!fault.empty())
    throw ToolError(kExitBadInput, "the zone file " + displayName(path) + " " + fault +
                                       ": not a Zorvanel parameter zone");
  return zone;
}

std::span<const unsigned char, kZoneBytes> zoneBytes(const TZonePar& zone) {
  // The span borrows the caller's record, so it must not outlive it.
  return std::span<const unsigned char, kZoneBytes>(reinterpret_cast<const unsigned char*>(&zone),
                                                    kZoneBytes);
}

std::string otherModeHint(const TZonePar& zone, bool timeDomain) {
  const bool waveform = zone.Ipt > 0 || zone.Dfnc[ZV_DFNC_KIND] != 0;
  const double amplitude = zone.Dpt[0];
  const double frequency = zone.Dpt[2];
  // With amplitude and frequency both 0 nothing points to a phasor source, so no hint is given.
  if (timeDomain && !waveform && (amplitude != 0 || frequency > 0)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the zone holds no segment and no point curve but an amplitude of %g A at "
                  "%g Hz: an amplitude-and-phase source; use --mode phasor",
                  amplitude, frequency);
    return text;
  }
  if (!timeDomain && waveform)
    return zone.Dfnc[ZV_DFNC_KIND] != 0
               ? "the zone holds a point curve: a time-domain source; use --mode time"
               : "the zone holds " + std::to_string(zone.Ipt / 10) +
                     " time segments: a time-domain source; use --mode time";
  return {};
}

}  // namespace zorvanel::hosttool
