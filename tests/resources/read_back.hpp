// What a host sees of the library's bitmaps: the pixels of a bitmap from the platform's
// loader (a decoded ZvPosixBitmap on POSIX, the BITMAP resource read back through GDI on
// Windows), and the header fields of a BMP file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "zorvanel/zorvanel.h"

namespace zorvanel::test {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows from the top
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline Picture readBack(void* bitmap) {
  Picture picture;
#ifdef _WIN32
  const auto handle = static_cast<HBITMAP>(bitmap);
  BITMAP info{};
  if (GetObjectW(handle, sizeof info, &info) == 0) return picture;
  picture.width = info.bmWidth;
  picture.height = info.bmHeight;
  picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  request.bmiHeader.biWidth = picture.width;
  request.bmiHeader.biHeight = -picture.height;  // rows from the top
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, handle, 0, static_cast<UINT>(picture.height),
                             picture.pixels.data(), &request, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != picture.height) picture.pixels.clear();
  for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;  // blue, green, red, unused
#else
  const auto* decoded = static_cast<const ZvPosixBitmap*>(bitmap);
  picture.width = decoded->width;
  picture.height = decoded->height;
  const std::uint32_t* first = decoded->pixel;
  picture.pixels.assign(first, first + picture.width * picture.height);
#endif
  return picture;
}

// A pixel a picture must have, and why.
struct Spot {
  int x, y;
  std::uint32_t colour;
  const char* what;
};

inline void expectSpots(const Picture& picture, std::span<const Spot> spots) {
  for (const Spot& spot : spots) {
    EXPECT_EQ(picture.at(spot.x, spot.y), spot.colour)
        << spot.what << " at (" << spot.x << "," << spot.y << ")";
  }
}

inline std::uint32_t read32(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    bytes[at + 3] << 24);
}

}  // namespace zorvanel::test
