// Reading the library's BMP resources into the POSIX bitmap the host receives.
#pragma once

#include <span>

#include "zorvanel/zorvanel.h"

namespace zorvanel::resources {

// Decodes the bytes of an uncompressed palette BMP file (1, 4 or 8 bits per pixel, rows
// bottom-up or top-down) into a newly allocated bitmap: width, height and pixels as
// 0x00RRGGBB, rows from the top. Null for anything else, for a damaged file (sizes or
// offsets outside the bytes, a pixel beyond the palette) and when memory runs out.
// Release the result with freeBitmap.
ZvPosixBitmap* decodeBitmap(std::span<const unsigned char> file) noexcept;

// Releases a bitmap from decodeBitmap; null does nothing.
void freeBitmap(ZvPosixBitmap* bitmap) noexcept;

}  // namespace zorvanel::resources
