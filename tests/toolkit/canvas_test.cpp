/*
 * Draws lines on small black canvases with a white pen and compares the whole picture with the
 * list of pixels that should have turned white, so a stray pixel fails as surely as a lost one.
 * The line cases go through moveTo and lineTo, which share the pen position: a line starts where
 * the last move or line ended. The Picture cases load small BMP files built in memory and read the
 * result back, once from a whole file and once after the file has been cut short.
 */
#include "toolkit/canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "tests/support/bmp_file.hpp"

namespace zorvanel::toolkit {
namespace {

// The picture's fields are filled by hand, so the pixel count must match width times height. The
// product is taken in int before the cast, which is enough for the small sizes used here.
Canvas blackCanvas(int width, int height) {
  Canvas canvas;
  canvas.picture.width = width;
  canvas.picture.height = height;
  canvas.picture.pixels.assign(static_cast<std::size_t>(width * height), kBlack);
  canvas.pen.colour = kWhite;
  return canvas;
}

// Every pixel of the canvas is white exactly when it is listed.
void expectWhiteExactly(const Canvas& canvas, const std::vector<Point>& white) {
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      // A listed point that lies off the canvas is never looked at and would pass unnoticed; an
      // empty list asks for a canvas still wholly black.
      const bool listed = std::find(white.begin(), white.end(), Point{x, y}) != white.end();
      EXPECT_EQ(canvas.pixel(x, y), listed ? kWhite : kBlack) << "at " << x << "," << y;
    }
}

TEST(Canvas, LineToLeavesTheEndPixelUnset) {
  // From -kFar to kFar is 4294967294 steps, twice what an int can hold: a length taken in int
  // would overflow, and a walk from end to end would take billions of steps to set eight pixels.
  constexpr int kFar = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    Point from, to;
    std::vector<Point> white;
  };
  // clang-format off
  const Case cases[] = {
      {"rightwards",          {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"leftwards",           {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
      {"downwards",           {2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
      {"upwards",             {2, 3}, {2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
      {"diagonal",            {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {"one column, steep",   {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"one pixel",           {4, 4}, {5, 4}, {{4, 4}}},
      {"to the pen position", {3, 3}, {3, 3}, {}},
      {"clipped at the left", {-2, 1}, {3, 1}, {{0, 1}, {1, 1}, {2, 1}}},
      {"wholly outside",      {-5, -5}, {-1, -9}, {}},
      // Ends anywhere in the 32-bit plane (a hand-made zone): drawn at once, no overflow.
      {"to a far row",        {2, 3}, {2, kFar}, {{2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}}},
      {"from a far row",      {2, -kFar}, {2, 4}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {"across the plane",    {-kFar, 1}, {kFar, 1}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
      {"far diagonal",        {-kFar, -kFar}, {kFar, kFar}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      {"far and outside",     {-kFar, -3}, {kFar, -3}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas = blackCanvas(8, 8);
    canvas.moveTo(c.from.x, c.from.y);
    canvas.lineTo(c.to.x, c.to.y);
    expectWhiteExactly(canvas, c.white);
    // The pen ends at the given point even where the line was clipped or lay wholly outside.
    EXPECT_EQ(canvas.penPosition(), c.to);
  }
}

TEST(Canvas, ConsecutiveLinesJoinAtTheCorner) {
  Canvas canvas = blackCanvas(6, 6);
  canvas.moveTo(1, 1);
  canvas.lineTo(3, 1);
  // The first line leaves its end (3,1) black; this one sets it as its own start, and leaves (3,3)
  // black in turn.
  canvas.lineTo(3, 3);
  expectWhiteExactly(canvas, {{1, 1}, {2, 1}, {3, 1}, {3, 2}});
}

TEST(Canvas, ClearPenMovesWithoutDrawing) {
  Canvas canvas = blackCanvas(6, 6);
  canvas.pen.style = PenStyle::Clear;
  canvas.moveTo(0, 0);
  canvas.lineTo(5, 5);
  expectWhiteExactly(canvas, {});
  EXPECT_EQ(canvas.penPosition(), (Point{5, 5}));
}

TEST(Canvas, PixelsOffThePictureReadAsOutside) {
  Canvas canvas = blackCanvas(3, 2);
  canvas.setPixel(3, 0, kWhite);  // ignored
  EXPECT_EQ(canvas.pixel(3, 0), Picture::kOutside);
  EXPECT_EQ(canvas.pixel(0, -1), Picture::kOutside);
  EXPECT_EQ(canvas.pixel(2, 1), kBlack);
}

TEST(Picture, LoadsAPaletteBmpInTheToolkitsColourOrder) {
  // BMP palette entries are 0x00RRGGBB; the picture holds 0x00BBGGRR.
  const auto file =
      testsupport::makeBmp(3, 2, 4, {0x102030, 0xFF0000, 0x00FF00}, {0, 1, 2, 2, 1, 0}, false);
  // The six indexes fill the rows from the top: 0 1 2, then 2 1 0. Entry 1, 0xFF0000, would come
  // out blue if the red and blue bytes were not exchanged.
  Picture picture;
  ASSERT_TRUE(picture.loadBmp(file));
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 2);
  EXPECT_EQ(picture.at(0, 0), rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(picture.at(1, 0), rgb(255, 0, 0));
  EXPECT_EQ(picture.at(2, 0), rgb(0, 255, 0));
  EXPECT_EQ(picture.at(0, 1), rgb(0, 255, 0));
  EXPECT_EQ(picture.at(2, 1), rgb(0x10, 0x20, 0x30));
}

TEST(Picture, ADamagedFileLeavesThePictureEmpty) {
  auto file = testsupport::makeBmp(3, 2, 4, {0x102030}, std::vector<int>(6, 0), false);
  Picture picture;
  ASSERT_TRUE(picture.loadBmp(file));
  // Twenty bytes end inside the BMP headers. The load before succeeded, so the failing one has to
  // drop a picture that was already there.
  file.resize(20);
  EXPECT_FALSE(picture.loadBmp(file));
  EXPECT_TRUE(picture.empty());
  EXPECT_EQ(picture.width, 0);
  EXPECT_EQ(picture.at(0, 0), Picture::kOutside);
}

}  // namespace
}  // namespace zorvanel::toolkit
