// The scale the native displays draw at, and the window drawn at a scale: the layout the
// same, each of its pixels a square of the scale.
#include "toolkit/displays/display_scale.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.hpp"
#include "tests/toolkit/test_window.hpp"
#include "toolkit/displays/window_png.hpp"
#include "toolkit/form.hpp"

#ifndef _WIN32
#include <png.h>
#endif

namespace zorvanel::toolkit {
namespace {

TEST(DisplayScale, X11TakesGdkScaleThenXftDpiInWholeSteps) {
  struct Case {
    const char* xftDpi;
    const char* gdkScale;
    int scale;
  };
  const Case cases[] = {
      {nullptr, nullptr, 1},
      {"96", nullptr, 1},
      {"120", nullptr, 1},
      {"143.9", nullptr, 1},
      {"144", nullptr, 2},
      {"192", nullptr, 2},
      {"288", nullptr, 3},
      {"4000", nullptr, 4},
      {"", nullptr, 1},
      {"dpi", nullptr, 1},
      {"-192", nullptr, 1},
      {"0", nullptr, 1},
      // GDK_SCALE wins where it is a whole number from 1 on; the desktop sets both.
      {"192", "2", 2},
      {"96", "2", 2},
      {"192", "1", 1},
      {nullptr, "3", 3},
      {nullptr, "9", 4},
      {"192", "0", 2},
      {"192", "1.5", 2},
      {"96", "two", 1},
      {"192", "", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(x11Scale(c.xftDpi, c.gdkScale), c.scale)
        << "Xft.dpi " << (c.xftDpi ? c.xftDpi : "unset") << ", GDK_SCALE "
        << (c.gdkScale ? c.gdkScale : "unset");
}

TEST(DisplayScale, LengthsAndPixelsBetweenTheLayoutAndAWindowOfAnyDpi) {
  struct Case {
    int length, dpi, scaled;
  };
  const Case lengths[] = {{669, 96, 669}, {669, 192, 1338}, {455, 144, 683}, {669, 120, 836},
                          {1, 144, 2},    {0, 192, 0},      {-3, 192, -6}};
  for (const Case& c : lengths)
    EXPECT_EQ(scaledLength(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
  const Case pixels[] = {{0, 192, 0},   {1, 192, 0},   {2, 192, 1}, {1337, 192, 668},
                         {5, 96, 5},    {2, 144, 1},   {3, 144, 2}, {-1, 192, -1},
                         {-2, 192, -1}, {-3, 192, -2}, {7, 0, 7}};
  for (const Case& c : pixels)
    EXPECT_EQ(layoutPixel(c.length, c.dpi), c.scaled) << "pixel " << c.length << " at " << c.dpi;
}

#ifndef _WIN32

struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bytes;
  [[nodiscard]] Colour at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x));
    return rgb(bytes[i], bytes[i + 1], bytes[i + 2]);
  }
};

Rgb windowAt(const Form& form, int scale) {
  const testsupport::TemporaryDirectory directory("zv-scaled");
  const std::filesystem::path file = directory / ("scale-" + std::to_string(scale) + ".png");
  std::string error;
  EXPECT_TRUE(writeWindowPng(form, file, error, scale)) << error;
  Rgb out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return out;
  image.format = PNG_FORMAT_RGB;
  out.bytes.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr) == 0) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  std::filesystem::remove(file);
  return out;
}

TEST(WindowScale, AtScaleTwoTheWindowIsTwiceItsSizeAndEachPicturePixelATwoByTwoBlock) {
  Form form(application(), test::kTestWindow, test::testPictures);
  const Rgb one = windowAt(form, 1);
  const Rgb two = windowAt(form, 2);
  ASSERT_EQ(one.width, 370);
  ASSERT_EQ(one.height, 160);
  ASSERT_EQ(two.width, 740);
  ASSERT_EQ(two.height, 320);
  // The screen (20 by 10 at 0, 120): every model pixel a 2 by 2 block at twice its place.
  const Picture& screen = form.find<Image>("Screen")->canvas.picture;
  ASSERT_EQ(screen.width, 20);
  for (int y = 0; y < 2 * screen.height; ++y)
    for (int x = 0; x < 2 * screen.width; ++x)
      ASSERT_EQ(two.at(x, 2 * 120 + y), screen.at(x / 2, y / 2)) << "at " << x << ", " << y;
  // The layout kept: the label's colour, the sticky button's face and the background
  // where scale 1 has them, at twice the place.
  for (const auto& [x, y] : {std::pair{228, 133}, {304, 14}, {369, 159}, {200, 5}}) {
    EXPECT_EQ(two.at(2 * x, 2 * y), one.at(x, y)) << x << ", " << y;
    EXPECT_EQ(two.at(2 * x + 1, 2 * y + 1), one.at(x, y)) << x << ", " << y;
  }
  // A frame line one layout pixel wide is two pixels wide: the edit's left edge.
  EXPECT_EQ(two.at(2 * 15, 2 * 40), one.at(15, 40));
  EXPECT_EQ(two.at(2 * 15 + 1, 2 * 40), one.at(15, 40));
  EXPECT_NE(two.at(2 * 15 + 2, 2 * 40), one.at(15, 40));
}

TEST(WindowScale, AScaleOutsideOneToFourIsRefused) {
  Form form(application(), test::kTestWindow, test::testPictures);
  const testsupport::TemporaryDirectory directory("zv-never");
  for (const int scale : {0, -1, kLargestScale + 1}) {
    std::string error;
    EXPECT_FALSE(writeWindowPng(form, directory / "never.png", error, scale));
    EXPECT_EQ(error, "the scale " + std::to_string(scale) + " is not one from 1 to 4");
  }
}

#endif

}  // namespace
}  // namespace zorvanel::toolkit
