/*
 * Turns a palette BMP held in memory into a single allocated block of size fields and pixels.
 * decodeBitmap reads the header, then checks the palette and all pixel rows against the file's
 * length before it allocates, so its loops need to test only the palette index. The read helpers
 * check no bounds; their caller must already know that the bytes exist.
 */
#include "resources/bitmap_decoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zorvanel::resources {

namespace {

// Larger than any picture of the library; keeps every size computation far from overflow.
constexpr std::int64_t kMaxSide = 4096;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;

// Least significant byte first, as BMP stores its numbers: the bytes 0x36 0x01 give 0x0136.
std::uint32_t read16(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t read32(std::span<const unsigned char> bytes, std::size_t at) {
  return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

std::int32_t readSigned32(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::int32_t>(read32(bytes, at));
}

}  // namespace

ZvPosixBitmap* decodeBitmap(std::span<const unsigned char> file) noexcept {
  if (file.size() < kFileHeaderBytes + kInfoHeaderBytes) return nullptr;
  if (file[0] != 'B' || file[1] != 'M') return nullptr;
  // Offsets are held in 64 bits so that adding two large 32-bit fields cannot wrap and slip past
  // the checks.
  const std::uint64_t pixelOffset = read32(file, 10);
  const std::uint64_t headerBytes = read32(file, 14);
  // BITMAPINFOHEADER or one of its longer successors; the old core header is not used.
  if (headerBytes < kInfoHeaderBytes || kFileHeaderBytes + headerBytes > file.size()) {
    return nullptr;
  }
  const std::int64_t width = readSigned32(file, 18);
  const std::int64_t storedHeight = readSigned32(file, 22);
  const std::uint32_t planes = read16(file, 26);
  const std::uint32_t bitsPerPixel = read16(file, 28);
  const std::uint32_t compression = read32(file, 30);
  std::uint64_t colours = read32(file, 46);
  if (planes != 1 || compression != 0) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) return nullptr;
  // A negative height stores the rows top-down.
  const bool bottomUp = storedHeight > 0;
  // Negating in 64 bits is defined even for the lowest 32-bit value. A stored height of 0 stays 0
  // and is refused below.
  const std::int64_t height = bottomUp ? storedHeight : -storedHeight;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return nullptr;

  const std::uint64_t maxColours = std::uint64_t{1} << bitsPerPixel;
  // A count of 0 stands for the full palette, 16 entries at 4 bits per pixel.
  if (colours == 0) colours = maxColours;
  if (colours > maxColours) return nullptr;
  const std::uint64_t paletteOffset = kFileHeaderBytes + headerBytes;
  if (paletteOffset + colours * 4 > pixelOffset) return nullptr;
  // Rows are padded to whole groups of 4 bytes: 371 pixels of 4 bits need 186 bytes and take 188.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
  if (pixelOffset + rowBytes * static_cast<std::uint64_t>(height) > file.size()) return nullptr;

  const auto pixelCount = static_cast<std::size_t>(width * height);
  // Size fields and pixels share one block, so a single free releases both.
  void* memory = std::malloc(offsetof(ZvPosixBitmap, pixel) + sizeof(std::uint32_t) * pixelCount);
  if (memory == nullptr) return nullptr;
  auto* bitmap = static_cast<ZvPosixBitmap*>(memory);
  bitmap->width = static_cast<std::int32_t>(width);
  bitmap->height = static_cast<std::int32_t>(height);
  auto* pixels = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(memory) +
                                                  offsetof(ZvPosixBitmap, pixel));

  const std::uint32_t mask = (1u << bitsPerPixel) - 1;
  const std::uint32_t perByte = 8 / bitsPerPixel;
  for (std::int64_t y = 0; y < height; ++y) {
    // The output starts at the top row, which a bottom-up file stores last: for a height of 16,
    // row 0 comes from stored row 15.
    const std::int64_t storedRow = bottomUp ? height - 1 - y : y;
    const std::size_t rowStart =
        static_cast<std::size_t>(pixelOffset + rowBytes * static_cast<std::uint64_t>(storedRow));
    for (std::int64_t x = 0; x < width; ++x) {
      const std::uint32_t byte = file[rowStart + static_cast<std::size_t>(x) / perByte];
      // The leftmost pixel sits in the most significant bits.
      const auto slot = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) % perByte);
      // At 4 bits per pixel the byte 0xA5 gives index 10 for slot 0 (shift 4) and 5 for slot 1
      // (shift 0).
      const std::uint32_t index = (byte >> (8 - bitsPerPixel * (slot + 1))) & mask;
      // The palette may hold fewer entries than the bits can express, so the index is checked
      // before use and the unfinished block is released.
      if (index >= colours) {
        std::free(memory);
        return nullptr;
      }
      // A palette entry is stored blue, green, red, unused.
      const std::size_t entry = static_cast<std::size_t>(paletteOffset) + index * 4;
      pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint32_t>(file[entry + 2]) << 16 |
          static_cast<std::uint32_t>(file[entry + 1]) << 8 | file[entry];
    }
  }
  return bitmap;
}

void freeBitmap(ZvPosixBitmap* bitmap) noexcept {
  std::free(bitmap);
}

}  // namespace zorvanel::resources
