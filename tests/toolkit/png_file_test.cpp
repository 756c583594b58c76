// A picture's PNG file replaces the old one whole or not at all: a write cut off at any
// point (a file-size limit) or a rename refused leaves the old file as it was, and nothing
// else beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_bytes.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temporary_directory.hpp"
#include "toolkit/png.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zorvanel::toolkit {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::contentOf;
using testsupport::put;

// Noise, so that the encoding is some kilobytes long.
Picture noise() {
  Picture picture;
  picture.width = 64;
  picture.height = 48;
  std::uint32_t state = 12345;
  for (int i = 0; i < picture.width * picture.height; ++i) {
    state = state * 1664525u + 1013904223u;
    picture.pixels.push_back(state >> 8);
  }
  return picture;
}

std::size_t entryCount() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("."), fs::directory_iterator()));
}

const Bytes kOld{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
const Bytes kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

TEST(PicturePng, ReplacesTheOldFileWhole) {
  const testsupport::TemporaryCurrentDirectory directory;
  put("screen.png", kOld);
  std::string error;
  ASSERT_TRUE(writePicturePng(noise(), "screen.png", error)) << error;
  const Bytes written = contentOf("screen.png");
  ASSERT_GT(written.size(), 1000u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), kPngSignature);
  EXPECT_EQ(entryCount(), 1u);
}

#if defined(_WIN32)
// Another program holds the old file open without letting it be deleted: MoveFileExW
// cannot replace it.
TEST(PicturePng, ARefusedRenameLeavesTheOldFileWhole) {
  const testsupport::TemporaryCurrentDirectory directory;
  put("screen.png", kOld);
  const HANDLE held = CreateFileW(L"screen.png", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string error;
  EXPECT_FALSE(writePicturePng(noise(), "screen.png", error));
  CloseHandle(held);
  EXPECT_NE(error.find("left as it was"), std::string::npos) << error;
  EXPECT_EQ(contentOf("screen.png"), kOld);
  EXPECT_EQ(entryCount(), 1u);
}
#else
TEST(PicturePng, AWriteCutOffAnywhereLeavesTheOldFileWhole) {
  const testsupport::TemporaryCurrentDirectory directory;
  std::string error;
  ASSERT_TRUE(writePicturePng(noise(), "whole.png", error)) << error;
  const std::size_t size = contentOf("whole.png").size();
  fs::remove("whole.png");
  put("screen.png", kOld);
  for (const std::size_t limit :
       {std::size_t{0}, std::size_t{1}, std::size_t{8}, size / 2, size - 1}) {
    SCOPED_TRACE(limit);
    bool written = false;
    {
      const testsupport::FileSizeLimit limited(limit);
      written = writePicturePng(noise(), "screen.png", error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("left as it was"), std::string::npos) << error;
    EXPECT_EQ(contentOf("screen.png"), kOld);
    EXPECT_EQ(entryCount(), 1u);
  }
}
#endif

}  // namespace
}  // namespace zorvanel::toolkit
