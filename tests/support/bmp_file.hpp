// Palette BMP files made in memory, for tests of what reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorvanel::testsupport {

// Builds an uncompressed palette BMP in memory: headers, palette, then padded pixel rows. put16
// and put32 store values low byte first and never grow the vector, so makeBmp sizes it beforehand.
// That also zeroes it, which the unwritten header fields and the OR-ed pixels rely on.
inline void put16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<unsigned char>(value & 0xFF);
  out[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

inline void put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
  put16(out, at, value & 0xFFFF);
  put16(out, at + 2, value >> 16);
}

// A palette BMP as a resource editor writes it. `indices` are row-major from the top.
inline std::vector<unsigned char> makeBmp(int width, int height, int bits,
                                          const std::vector<std::uint32_t>& palette,
                                          const std::vector<int>& indices, bool topDown) {
  // Rounds each row up to a multiple of four bytes: 5 pixels of 4 bits give (20 + 31) / 32 * 4 =
  // 4.
  const auto rowBytes = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  const std::size_t pixelOffset = 14 + 40 + palette.size() * 4;
  std::vector<unsigned char> file(pixelOffset + rowBytes * static_cast<std::size_t>(height));
  file[0] = 'B';
  file[1] = 'M';
  put32(file, 2, static_cast<std::uint32_t>(file.size()));
  put32(file, 10, static_cast<std::uint32_t>(pixelOffset));
  put32(file, 14, 40);
  put32(file, 18, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored from the top.
  put32(file, 22, static_cast<std::uint32_t>(topDown ? -height : height));
  put16(file, 26, 1);
  put16(file, 28, static_cast<std::uint32_t>(bits));
  put32(file, 46, static_cast<std::uint32_t>(palette.size()));
  for (std::size_t i = 0; i < palette.size(); ++i) put32(file, 54 + 4 * i, palette[i]);
  for (int y = 0; y < height; ++y) {
    const int storedRow = topDown ? y : height - 1 - y;
    const std::size_t row = pixelOffset + rowBytes * static_cast<std::size_t>(storedRow);
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      const auto index = static_cast<unsigned>(indices[static_cast<std::size_t>(y * width + x)]);
      // Puts the leftmost pixel in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      // Each index must fit in `bits`.
      file[row + static_cast<std::size_t>(bit / 8)] |=
          static_cast<unsigned char>(index << (8 - bits - bit % 8));
    }
  }
  return file;
}

}  // namespace zorvanel::testsupport
