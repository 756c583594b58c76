// Writes the component's symbol bitmap resources/Image0.bmp: 16 by 16 pixels, 16 colours
// (4 bits per pixel, uncompressed, bottom-up rows), drawn from the picture below.
//
// The picture is the symbol of a current source: a circle bearing a capital I whose stem
// is the conductor itself, two pixels wide in columns 7 and 8, from the top edge to the
// bottom edge where the terminals lie (8,0) and (8,15); a red mark in the top-left corner.
//
// Remake it after a change (a host tool, not part of the build):
//   c++ -std=c++20 -o /tmp/make-image0 tools/make-image0.cpp && /tmp/make-image0
//   resources/Image0.bmp
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int kSize = 16;

// One character per pixel, rows from the top.
constexpr std::array<std::string_view, kSize> kPicture{{
    "RR.....KK.......",
    "R......KK.......",
    ".....KKKKKK.....",
    "...KKWWKKWWKK...",
    "...KWWWKKWWWK...",
    "..KWWKKKKKKWWK..",
    "..KWWWWKKWWWWK..",
    "..KWWWWKKWWWWK..",
    "..KWWWWKKWWWWK..",
    "..KWWWWKKWWWWK..",
    "..KWWKKKKKKWWK..",
    "...KWWWKKWWWK...",
    "...KKWWKKWWKK...",
    ".....KKKKKK.....",
    ".......KK.......",
    ".......KK.......",
}};

// The standard 16-colour palette, as 0xRRGGBB: its pure colours survive conversion to any
// screen format unchanged.
constexpr std::array<std::uint32_t, 16> kPalette{{
    0x000000,
    0x800000,
    0x008000,
    0x808000,
    0x000080,
    0x800080,
    0x008080,
    0xC0C0C0,
    0x808080,
    0xFF0000,
    0x00FF00,
    0xFFFF00,
    0x0000FF,
    0xFF00FF,
    0x00FFFF,
    0xFFFFFF,
}};

int paletteIndex(char pixel) {
  switch (pixel) {
    case 'K':
      return 0;  // black
    case 'R':
      return 9;  // red
    case '.':
      return 13;  // magenta
    case 'W':
      return 15;  // white
    default:
      return -1;
  }
}

void put16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
    return 2;
  }
  constexpr std::uint32_t kRowBytes = ((kSize * 4 + 31) / 32) * 4;  // rows pad to 4 bytes
  constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16 * 4;
  constexpr std::uint32_t kPixelBytes = kRowBytes * kSize;

  std::vector<unsigned char> file;
  // BITMAPFILEHEADER
  file.push_back('B');
  file.push_back('M');
  put32(file, kHeaderBytes + kPixelBytes);
  put32(file, 0);
  put32(file, kHeaderBytes);
  // BITMAPINFOHEADER: positive height, so rows are stored bottom-up.
  put32(file, 40);
  put32(file, kSize);
  put32(file, kSize);
  put16(file, 1);  // planes
  put16(file, 4);  // bits per pixel
  put32(file, 0);  // BI_RGB
  put32(file, kPixelBytes);
  put32(file, 2835);  // 72 dots per inch
  put32(file, 2835);
  put32(file, 16);                                            // colours used
  put32(file, 0);                                             // all important
  for (std::uint32_t colour : kPalette) put32(file, colour);  // B, G, R, 0 in the file
  for (int row = kSize - 1; row >= 0; --row) {
    const std::string_view line = kPicture[static_cast<std::size_t>(row)];
    for (int x = 0; x < kSize; x += 2) {
      const int left = paletteIndex(line[static_cast<std::size_t>(x)]);
      const int right = paletteIndex(line[static_cast<std::size_t>(x + 1)]);
      if (left < 0 || right < 0) {
        std::fprintf(stderr, "unknown pixel in row %d\n", row);
        return 1;
      }
      file.push_back(static_cast<unsigned char>((left << 4) | right));
    }
    for (std::uint32_t pad = kSize / 2; pad < kRowBytes; ++pad) file.push_back(0);
  }

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
