// The symbol bitmap "Image0": the file the library carries and the bitmap the platform
// layer makes of it (a decoded ZvPosixBitmap on POSIX, the BITMAP resource on Windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/platform.hpp"
#include "resources/resource_data.hpp"
#include "tests/resources/read_back.hpp"
#include "zorvanel/zorvanel.h"

namespace {

// Checks the symbol bitmap in two stages: the header fields of the raw file, then the pixels of
// the bitmap the platform layer builds. For the second stage the LoadedSymbol fixture loads the
// bitmap before each of its tests, reads it back into picture_ and deletes it afterwards. The
// tests then compare those pixels with the 0xRRGGBB constants below, so a colour that is off by a
// single step fails.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kMagenta = 0xFF00FF;

using zorvanel::test::expectSpots;
using zorvanel::test::Picture;
using zorvanel::test::read32;
using zorvanel::test::readBack;
using zorvanel::test::Spot;

TEST(SymbolBitmap, FileIsA16By16SixteenColourBmp) {
  const auto file = zorvanel::resources::bitmapFile("Image0");
  // 54 bytes are the 14-byte file header plus the 40-byte info header. The assertion stops the
  // test before the fixed offsets below could read past a shorter file.
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(read32(file, 2), file.size());
  EXPECT_EQ(read32(file, 18), 16u);                // width
  EXPECT_EQ(read32(file, 22), 16u);                // height
  EXPECT_EQ(file[28] | file[29] << 8, 4);          // bits per pixel
  EXPECT_EQ(read32(file, 30), 0u);                 // uncompressed
  const std::uint32_t colours = read32(file, 46);  // 0: as many as the bits allow
  EXPECT_TRUE(colours == 0 || colours == 16) << colours;
}

class LoadedSymbol : public testing::Test {
 protected:
  // A failed assertion here makes GoogleTest skip the test body, so at() and the spot checks only
  // run on a full 16 by 16 picture. TearDown still runs after such a failure.
  void SetUp() override {
    bitmap_ = zorvanel::platform::loadSymbolBitmap();
    ASSERT_NE(bitmap_, nullptr);
    picture_ = readBack(bitmap_);
    ASSERT_EQ(picture_.width, 16);
    ASSERT_EQ(picture_.height, 16);
    ASSERT_EQ(picture_.pixels.size(), 256u);
  }
  void TearDown() override { zorvanel::platform::deleteBitmap(bitmap_); }

  void* bitmap_ = nullptr;
  Picture picture_;
};

TEST_F(LoadedSymbol, HasTheSymbolsPixelsAtKeySpots) {
  // Each spot is x, then y counted down from the top row: {15, 0} is top right and {0, 15} bottom
  // left. A picture read upside down or mirrored therefore fails.
  constexpr Spot kSpots[] = {
      {15, 15, kMagenta, "background, corner far from the mark"},
      {15, 0, kMagenta, "background, top-right corner"},
      {0, 15, kMagenta, "background, bottom-left corner"},
      {0, 0, kRed, "mark"},
      {1, 0, kRed, "mark"},
      {0, 1, kRed, "mark"},
      {2, 0, kMagenta, "beside the mark"},
      {1, 1, kMagenta, "beside the mark"},
      {8, 0, kBlack, "conductor at the top terminal"},
      {7, 0, kBlack, "conductor, second column"},
      {8, 15, kBlack, "conductor at the bottom terminal"},
      {7, 15, kBlack, "conductor, second column"},
      {6, 0, kMagenta, "left of the conductor"},
      {9, 15, kMagenta, "right of the conductor"},
      {2, 7, kBlack, "circle outline, left"},
      {13, 8, kBlack, "circle outline, right"},
      {4, 7, kWhite, "inside the circle"},
      {11, 8, kWhite, "inside the circle"},
      {5, 5, kBlack, "top bar of the I"},
      {10, 10, kBlack, "bottom bar of the I"},
  };
  expectSpots(picture_, kSpots);
}

TEST_F(LoadedSymbol, ConductorRunsTheFullHeightAndTheMarkIsThreePixels) {
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(picture_.at(7, y), kBlack) << y;
    EXPECT_EQ(picture_.at(8, y), kBlack) << y;
  }
  // The key spots already place red at (0,0), (1,0) and (0,1), so a total of three means no other
  // pixel is red.
  EXPECT_EQ(std::count(picture_.pixels.begin(), picture_.pixels.end(), kRed), 3);
  for (const std::uint32_t pixel : picture_.pixels) {
    EXPECT_TRUE(pixel == kBlack || pixel == kWhite || pixel == kRed || pixel == kMagenta)
        << std::hex << pixel;
  }
}

}  // namespace
