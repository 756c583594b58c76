/*
 * Builds BMP files in memory, decodes them and compares the pixels with the palette colours they
 * were built from. It then breaks one valid file in many ways and expects null for each. Both
 * tests go through decode, whose smart pointer ends in freeBitmap, so a bitmap is released even
 * when an assertion leaves the test early.
 */
#include "resources/bitmap_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "tests/support/bmp_file.hpp"

namespace {

using zorvanel::resources::decodeBitmap;
using zorvanel::resources::freeBitmap;
using zorvanel::testsupport::makeBmp;
using zorvanel::testsupport::put16;
using zorvanel::testsupport::put32;

struct BitmapFree {
  void operator()(ZvPosixBitmap* bitmap) const { freeBitmap(bitmap); }
};
using Decoded = std::unique_ptr<ZvPosixBitmap, BitmapFree>;

Decoded decode(const std::vector<unsigned char>& file) {
  return Decoded(decodeBitmap(file));
}

const std::vector<std::uint32_t> kPalette{0x102030, 0xFF00FF, 0x00FF00, 0xABCDEF};

TEST(BitmapDecoder, DecodesEveryPaletteDepthInBothRowOrders) {
  struct Case {
    int width, height, bits;
  };
  // Widths that leave part of a byte and of a 4-byte row unused.
  for (const Case c : {Case{3, 2, 1}, Case{9, 3, 1}, Case{5, 3, 4}, Case{3, 4, 8}}) {
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.bits
                                      << " bits, top-down " << topDown);
      const int colours = c.bits == 1 ? 2 : 4;
      std::vector<int> indices;
      // The i / 3 term breaks the repetition: with four colours the indices begin 0, 3, 2, 2, 1, 0
      // instead of going round 0, 3, 2, 1.
      for (int i = 0; i < c.width * c.height; ++i) indices.push_back((i * 7 + i / 3) % colours);
      const std::vector<std::uint32_t> palette(kPalette.begin(), kPalette.begin() + colours);
      const Decoded bitmap = decode(makeBmp(c.width, c.height, c.bits, palette, indices, topDown));
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(bitmap->width, c.width);
      EXPECT_EQ(bitmap->height, c.height);
      const std::uint32_t* pixels = bitmap->pixel;
      for (std::size_t i = 0; i < indices.size(); ++i) {
        // One comparison serves both row orders: pixels must follow the order of the indices
        // however the file stores its rows, with no padding between rows.
        EXPECT_EQ(pixels[i], palette[static_cast<std::size_t>(indices[i])]) << "pixel " << i;
      }
    }
  }
}

TEST(BitmapDecoder, RefusesDamagedOrUnsupportedFiles) {
  const std::vector<unsigned char> good =
      makeBmp(5, 3, 4, kPalette, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, false);
  // The undamaged file must decode, or the refusals below would prove nothing.
  ASSERT_NE(decode(good), nullptr);
  using Damage = std::function<void(std::vector<unsigned char>&)>;
  struct Case {
    const char* what;
    Damage damage;
  };
  // The width of 1 << 30 needs 4 * 2^30 = 2^32 bits a row, more than 32 bits can count. Pixels at
  // 54 + 8 = 62 would start after two of the four 4-byte colours, whose palette runs up to byte
  // 70.
  const Case kCases[] = {
      {"empty", [](auto& f) { f.clear(); }},
      {"cut inside the header", [](auto& f) { f.resize(53); }},
      {"cut inside the pixels", [](auto& f) { f.pop_back(); }},
      {"not a BMP", [](auto& f) { f[1] = 'A'; }},
      {"old core header", [](auto& f) { put32(f, 14, 12); }},
      {"header past the end", [](auto& f) { put32(f, 14, 0xFFFFFFF0u); }},
      {"zero width", [](auto& f) { put32(f, 18, 0); }},
      {"negative width", [](auto& f) { put32(f, 18, static_cast<std::uint32_t>(-5)); }},
      {"huge width", [](auto& f) { put32(f, 18, 1u << 30); }},
      {"zero height", [](auto& f) { put32(f, 22, 0); }},
      {"most negative height",
       [](auto& f) {
         // A negative height means rows from the top, but the magnitude of this one, 2^31, does
         // not fit in a signed 32-bit integer.
         put32(f, 22, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min()));
       }},
      {"two planes", [](auto& f) { put16(f, 26, 2); }},
      {"24 bits per pixel", [](auto& f) { put16(f, 28, 24); }},
      {"2 bits per pixel", [](auto& f) { put16(f, 28, 2); }},
      {"run-length compressed", [](auto& f) { put32(f, 30, 2); }},
      {"more colours than the bits allow", [](auto& f) { put32(f, 46, 17); }},
      {"pixels inside the palette", [](auto& f) { put32(f, 10, 54 + 8); }},
      {"pixels past the end", [](auto& f) { put32(f, 10, 0xFFFFFF00u); }},
      // Index 3 is used by the pixels, but only indices 0 and 1 have a colour.
      {"pixel beyond the palette", [](auto& f) { put32(f, 46, 2); }},
  };
  for (const Case& c : kCases) {
    // Each case damages a fresh copy, so no damage carries over to the next.
    std::vector<unsigned char> file = good;
    c.damage(file);
    EXPECT_EQ(decode(file), nullptr) << c.what;
  }
}

}  // namespace
