// The plot's PNG read back with zlib alone: the picture a viewer shows, whatever settings
// the writer compresses it with.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_file.hpp"
#include "plot.hpp"
#include "simulation.hpp"

namespace zorvanel::hosttool {
namespace {

struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows of width * 3 bytes
  [[nodiscard]] std::array<int, 3> at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::uint32_t bigEndian(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

unsigned char paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<unsigned char>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// An 8-bit RGB PNG without interlacing, every chunk's checksum checked; the test fails on
// anything else.
Picture decode(const std::vector<unsigned char>& file) {
  Picture picture;
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(file.size() > 8 &&
              std::equal(std::begin(kSignature), std::end(kSignature), file.begin()));
  std::vector<unsigned char> compressed;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= file.size() && !ended;) {
    const std::uint32_t length = bigEndian(&file[at]);
    if (at + 12 + length > file.size()) break;
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const unsigned char* data = &file[at + 8];
    EXPECT_EQ(crc32(crc32(0, &file[at + 4], 4), data, length), bigEndian(data + length)) << type;
    if (type == "IHDR") {
      picture.width = bigEndian(data);
      picture.height = bigEndian(data + 4);
      EXPECT_EQ(data[8], 8);   // bits per sample
      EXPECT_EQ(data[9], 2);   // RGB
      EXPECT_EQ(data[12], 0);  // not interlaced
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    }
    ended = type == "IEND";
    at += 12 + length;
  }
  EXPECT_TRUE(ended);
  const std::size_t stride = std::size_t{picture.width} * 3;
  std::vector<unsigned char> raw((stride + 1) * picture.height);
  uLongf rawSize = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()), Z_OK);
  EXPECT_EQ(rawSize, raw.size());
  picture.rgb.assign(stride * picture.height, 0);
  for (std::size_t y = 0; y < picture.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    unsigned char* out = &picture.rgb[y * stride];
    const unsigned char* up = y > 0 ? out - stride : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      const int a = x >= 3 ? out[x - 3] : 0, b = up ? up[x] : 0, c = up && x >= 3 ? up[x - 3] : 0;
      const int predicted = filter == 0   ? 0
                            : filter == 1 ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                                          : paeth(a, b, c);
      EXPECT_LE(filter, 4);
      out[x] = static_cast<unsigned char>(in[x] + predicted);
    }
  }
  return picture;
}

// A flat trace at 1 A over the whole run: the plot draws it across the middle of its area.
TEST(PlotPng, ReadsBackAsThePictureDrawn) {
  if (!plotAvailable()) GTEST_SKIP() << "this build draws no plot";
  PlotTrace trace(kPlotColumns, 1);
  for (int k = 0; k <= 10'000; ++k) trace.add(k * 1e-4, 1);
  PlotRequest request;
  request.title = "flat";
  request.tEnd = 1;
  request.series.push_back({"current", &trace});
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "zorvanel-host-test-plot.png";
  {
    OutputFile file(path);
    writePlot(request, file);
    file.commit();
  }
  std::vector<unsigned char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  const Picture picture = decode(bytes);
  ASSERT_EQ(picture.width, 1000u);
  ASSERT_EQ(picture.height, 620u);
  EXPECT_EQ(picture.at(0, 0), (std::array{255, 255, 255}));  // the margin
  // The value range is 0.45 to 1.55 A over rows 50 to 540: the line of 1 A, 1.5 pixels
  // wide, lies across rows 294 and 295 (three quarters of each), red on white there, and
  // a few rows off it is the plot's white.
  for (const std::uint32_t x : {100u, 500u, 960u}) {
    for (const std::uint32_t y : {294u, 295u}) {
      const auto [r, g, b] = picture.at(x, y);
      EXPECT_TRUE(r >= 200 && g <= 100 && g == b) << x << "," << y << ": " << r << " " << g;
    }
    EXPECT_EQ(picture.at(x, 285), (std::array{255, 255, 255})) << x;
  }
}

}  // namespace
}  // namespace zorvanel::hosttool
