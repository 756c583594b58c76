// The editor's bitmaps: the oscilloscope screen "OSCILLO", the slot pictures "UTIL" and
// "UTILU" and the eight shape pictures, as files and as the platform's loader gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "resources/resource_data.hpp"
#include "tests/resources/read_back.hpp"

namespace {

using zorvanel::resources::bitmapFile;
using zorvanel::test::expectSpots;
using zorvanel::test::Picture;
using zorvanel::test::read32;
using zorvanel::test::Spot;

// Colours are 0x00RRGGBB, the form in which Picture holds its pixels.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kGreen = 0x00FF00;

struct Expected {
  std::string_view name;
  int width;
  int height;
};

// Three tests walk this list: the file headers, the names in the library's table and the sizes
// from the loader. A bitmap added to the library needs a row here, or the comparison of names
// fails.
constexpr Expected kBitmaps[] = {
    {"Image0", 16, 16},     {"OSCILLO", 371, 328},   {"UTIL", 16, 16},
    {"UTILU", 16, 16},      {"Sinus", 16, 16},       {"MonoTrian", 16, 16},
    {"CourbCar", 16, 16},   {"Triangle", 16, 16},    {"CarPlatCar", 16, 16},
    {"TriPlatTri", 16, 16}, {"ICarPlatCar", 16, 16}, {"ITriPlatTri", 16, 16},
};

// These names also stand in kBitmaps; the separate list picks out the pictures that must differ
// from one another.
constexpr std::string_view kShapes[] = {"Sinus",      "MonoTrian",  "CourbCar",    "Triangle",
                                        "CarPlatCar", "TriPlatTri", "ICarPlatCar", "ITriPlatTri"};

// The bitmap through the platform's loader, read back as the host would see it.
Picture load(std::string_view name) {
  void* bitmap = zorvanel::platform::loadBitmap(name);
  // A failed load gives a picture of size 0 by 0 without pixels. Picture::at does not check its
  // range, so a test must assert the size before it reads a pixel.
  if (bitmap == nullptr) return {};
  Picture picture = zorvanel::test::readBack(bitmap);
  // The pixels have been copied into the picture by now, so it stays valid after the bitmap is
  // gone.
  zorvanel::platform::deleteBitmap(bitmap);
  return picture;
}

TEST(LibraryBitmaps, EveryFileIsAnUncompressedSixteenColourBmpOfItsSize) {
  for (const Expected& expected : kBitmaps) {
    SCOPED_TRACE(std::string(expected.name));
    const auto file = bitmapFile(expected.name);
    // The two headers take 54 bytes, and the highest field read below ends at byte 49. The
    // assertion is fatal because the reads that follow do not check the length.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(read32(file, 2), file.size());
    EXPECT_EQ(read32(file, 18), static_cast<std::uint32_t>(expected.width));
    // The height is compared as a positive number, so the file must store its rows from the bottom
    // up; a top-down file has a negative height and fails here.
    EXPECT_EQ(read32(file, 22), static_cast<std::uint32_t>(expected.height));
    EXPECT_EQ(file[28] | file[29] << 8, 4);  // bits per pixel
    EXPECT_EQ(read32(file, 30), 0u);         // uncompressed
    // Zero stands for the full palette of the depth, 2^4 = 16 colours, so both values mean the
    // same.
    const std::uint32_t colours = read32(file, 46);
    EXPECT_TRUE(colours == 0 || colours == 16) << colours;
  }
}

TEST(LibraryBitmaps, TheTableHoldsExactlyTheseBitmaps) {
  std::set<std::string_view> listed;
  for (const auto& entry : zorvanel::resources::bitmaps()) listed.insert(entry.name);
  std::set<std::string_view> expected;
  for (const Expected& bitmap : kBitmaps) expected.insert(bitmap.name);
  // Comparing sets finds a missing name as well as an extra one, whatever order the table is in.
  EXPECT_EQ(listed, expected);
}

TEST(LibraryBitmaps, NamesMatchRegardlessOfCaseAndUnknownNamesGiveNothing) {
  const auto oscillo = bitmapFile("OSCILLO");
  EXPECT_FALSE(oscillo.empty());
  // Equal addresses show that both spellings reach the same stored file, not merely equal bytes.
  EXPECT_EQ(bitmapFile("oscillo").data(), oscillo.data());
  EXPECT_EQ(bitmapFile("SINUS").data(), bitmapFile("Sinus").data());
  // A prefix, a longer name and a trailing space must all miss: names match whole or not at all.
  for (const std::string_view unknown : {"", "OSCILL", "OSCILLOS", "UTIL ", "Image1"}) {
    EXPECT_TRUE(bitmapFile(unknown).empty()) << unknown;
    EXPECT_EQ(zorvanel::platform::loadBitmap(unknown), nullptr) << unknown;
  }
}

TEST(LibraryBitmaps, TheLoaderGivesEachAtItsOwnSize) {
  for (const Expected& expected : kBitmaps) {
    SCOPED_TRACE(std::string(expected.name));
    const Picture picture = load(expected.name);
    EXPECT_EQ(picture.width, expected.width);
    EXPECT_EQ(picture.height, expected.height);
    // On Windows, readBack keeps the size but clears the pixels when GDI fails to deliver every
    // row, so the count is checked besides width and height.
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(expected.width * expected.height));
  }
}

// The screen as it is described: grey ground, black drawing area of columns 30 to 330 and
// rows 0 to 300, grey grid rows every 30 pixels, green axes on row 150 and column 180, and
// green ticks at every division of each axis.
std::uint32_t describedScreen(int x, int y) {
  // The order of the tests decides what lies on top. Outside the area all is grey, so axes and
  // ticks end at its edge. Green comes before grey, so an axis or tick covers the grid: (176,30)
  // is on grid row 30 but inside a tick, hence green, while (175,30) is grey.
  const bool inArea = x >= 30 && x <= 330 && y >= 0 && y <= 300;
  if (!inArea) return kGrey;
  if (y == 150 || x == 180) return kGreen;
  // Divisions lie at columns 30, 60 and so on to 330; each tick is nine pixels tall, the axis row
  // and four on either side.
  if ((x - 30) % 30 == 0 && y >= 146 && y <= 154) return kGreen;
  if (y % 30 == 0 && x >= 176 && x <= 184) return kGreen;
  // Rows 0 and 300 are divisions too but carry no grid line, so (175,0) falls through to black.
  // Their ticks were already handled above.
  if (y % 30 == 0 && y != 0 && y != 300) return kGrey;
  return kBlack;
}

// Loads the screen afresh for each test that uses it. A fatal failure in SetUp keeps the test body
// from running, so the bodies may read any pixel of the 371 by 328 picture without checking again.
class Screen : public testing::Test {
 protected:
  void SetUp() override {
    screen_ = load("OSCILLO");
    ASSERT_EQ(screen_.width, 371);
    ASSERT_EQ(screen_.height, 328);
    ASSERT_EQ(screen_.pixels.size(), 371u * 328u);
  }
  Picture screen_;
};

TEST_F(Screen, EveryPixelIsAsDescribed) {
  int wrong = 0;
  for (int y = 0; y < screen_.height; ++y) {
    for (int x = 0; x < screen_.width; ++x) {
      if (screen_.at(x, y) == describedScreen(x, y)) continue;
      // Only the first ten wrong pixels are reported one by one, as a shifted picture could yield
      // thousands; the count goes on, and the last check shows the total.
      if (++wrong <= 10) {
        ADD_FAILURE() << "(" << x << "," << y << "): " << std::hex << screen_.at(x, y)
                      << " instead of " << describedScreen(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// These colours are written out by hand rather than taken from describedScreen, so a mistake in
// that function does not pass unnoticed here. Many come in pairs on either side of an edge, to
// catch a line that is one pixel off.
TEST_F(Screen, KeyPixels) {
  constexpr Spot kSpots[] = {
      {30, 0, kBlack, "top-left corner of the drawing area"},
      {330, 300, kBlack, "bottom-right corner of the drawing area"},
      {29, 10, kGrey, "left margin"},
      {331, 10, kGrey, "right margin"},
      {370, 327, kGrey, "bottom-right corner of the picture"},
      {100, 301, kGrey, "first row below the drawing area"},
      {100, 327, kGrey, "last row"},
      {30, 150, kGreen, "zero line, first column"},
      {100, 150, kGreen, "zero line"},
      {330, 150, kGreen, "zero line, last column"},
      {331, 150, kGrey, "the zero line stops at column 330"},
      {29, 150, kGrey, "the zero line starts at column 30"},
      {100, 149, kBlack, "above the zero line"},
      {100, 151, kBlack, "below the zero line"},
      {180, 0, kGreen, "current axis, top"},
      {180, 300, kGreen, "current axis, bottom"},
      {180, 301, kGrey, "the current axis stops at row 300"},
      {179, 100, kBlack, "left of the current axis"},
      {181, 100, kBlack, "right of the current axis"},
      {60, 146, kGreen, "time tick, top"},
      {60, 154, kGreen, "time tick, bottom"},
      {60, 145, kBlack, "above a time tick"},
      {60, 155, kBlack, "below a time tick"},
      {61, 148, kBlack, "beside a time tick"},
      {30, 146, kGreen, "tick at the first division"},
      {330, 154, kGreen, "tick at the last division"},
      {176, 30, kGreen, "current tick, left end"},
      {184, 270, kGreen, "current tick, right end"},
      {176, 0, kGreen, "current tick on the top row"},
      {184, 300, kGreen, "current tick on the bottom row"},
      {175, 0, kBlack, "the top row holds no grid line"},
      {175, 300, kBlack, "the bottom row holds no grid line"},
      {175, 30, kGrey, "grid row 30"},
      {31, 120, kGrey, "grid row 120"},
      {330, 270, kGrey, "grid row 270"},
      {100, 31, kBlack, "between grid rows"},
      {60, 100, kBlack, "no vertical grid line"},
  };
  expectSpots(screen_, kSpots);
}

TEST_F(Screen, GridRowsAreEveryDivisionButTheZeroLine) {
  std::set<int> gridRows;
  for (int y = 0; y <= 300; ++y) {
    // Column 100 is clear of the ticks: it is 10 columns past the division at 90 and left of those
    // at 176 to 184. Grey there can only be grid; row 150 is green, and rows 0 and 300 are black.
    if (screen_.at(100, y) == kGrey) gridRows.insert(y);
  }
  EXPECT_EQ(gridRows, (std::set<int>{30, 60, 90, 120, 180, 210, 240, 270}));
}

TEST(SlotPictures, AreBlackOnWhiteAndTheEmptyOneIsTheUsedOneCrossedOut) {
  const Picture used = load("UTILU");
  const Picture empty = load("UTIL");
  ASSERT_EQ(used.pixels.size(), 256u);
  ASSERT_EQ(empty.pixels.size(), 256u);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The second diagonal runs from top right to bottom left: at (3,12), 15 - 12 = 3.
      const bool onDiagonal = x == y || x == 15 - y;
      EXPECT_TRUE(used.at(x, y) == kBlack || used.at(x, y) == kWhite) << x << "," << y;
      if (onDiagonal) {
        EXPECT_EQ(empty.at(x, y), kBlack) << x << "," << y;
      } else {
        // Off the diagonals the two pictures must agree, which also limits the empty one to black
        // and white.
        EXPECT_EQ(empty.at(x, y), used.at(x, y)) << x << "," << y;
      }
    }
  }
  // The letters are there: the used picture is neither blank nor crossed out.
  EXPECT_GT(std::count(used.pixels.begin(), used.pixels.end(), kBlack), 30);
  // The two diagonals alone have 32 black pixels, enough to pass the count above. White corners,
  // which lie on the diagonals, show that this picture is not crossed out.
  EXPECT_EQ(used.at(0, 0), kWhite);
  EXPECT_EQ(used.at(15, 15), kWhite);
}

TEST(ShapePictures, EachShowsATraceAndNoTwoAreAlike) {
  std::set<std::vector<std::uint32_t>> seen;
  for (const std::string_view name : kShapes) {
    SCOPED_TRACE(std::string(name));
    const Picture picture = load(name);
    ASSERT_EQ(picture.pixels.size(), 256u);
    EXPECT_GE(std::count(picture.pixels.begin(), picture.pixels.end(), kBlack), 12);
    // The insertion fails when an earlier shape has exactly the same pixels.
    EXPECT_TRUE(seen.insert(picture.pixels).second);
  }
}

}  // namespace
