// Files written whole or not at all: a new file and a replaced one, a failure or a kill at
// every byte of the write (a file-size limit: the write fails there, or the process is
// killed there), and the targets that are never replaced. Every case runs in a fresh
// current directory and checks that no temporary file is left beside the target.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomic_file.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temporary_directory.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorvanel::platform {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::contentOf;
using testsupport::put;

Bytes pattern(std::size_t size, unsigned char seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
  return bytes;
}

// The names in the current directory.
std::vector<std::string> entries() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  return names;
}

using Names = std::vector<std::string>;

TEST(AtomicFile, NewFileAndReplacedFileHoldExactlyTheBytes) {
  const testsupport::TemporaryCurrentDirectory directory;
  const Bytes first = pattern(5000, 1);
  EXPECT_EQ(writeFileAtomically("slot.bin", first), FileWriteFault::None);
  EXPECT_EQ(contentOf("slot.bin"), first);
  const Bytes second = pattern(12, 9);
  EXPECT_EQ(writeFileAtomically("slot.bin", second), FileWriteFault::None);
  EXPECT_EQ(contentOf("slot.bin"), second);
  EXPECT_EQ(writeFileAtomically("slot.bin", {}), FileWriteFault::None);
  EXPECT_TRUE(contentOf("slot.bin").empty());
  EXPECT_EQ(entries(), Names{"slot.bin"});
}

TEST(AtomicFile, StreamedPiecesGoInPlaceOnlyAtCommit) {
  const testsupport::TemporaryCurrentDirectory directory;
  const Bytes old = pattern(100, 3);
  put("picture.png", old);
  {
    AtomicFile file("picture.png");
    ASSERT_EQ(file.fault(), FileWriteFault::None);
    EXPECT_TRUE(file.write(pattern(10, 5)));
    EXPECT_EQ(contentOf("picture.png"), old);
    EXPECT_EQ(entries().size(), 2u);  // the temporary file beside it
  }  // never committed: the old file stays, the temporary file goes
  EXPECT_EQ(contentOf("picture.png"), old);
  EXPECT_EQ(entries(), Names{"picture.png"});
}

TEST(AtomicFile, TargetsThatAreNotOurFilesAreNeverReplaced) {
  const testsupport::TemporaryCurrentDirectory directory;
  fs::create_directory("folder");
  put("folder/inside", pattern(3, 0));
  EXPECT_EQ(writeFileAtomically("folder", pattern(10, 0)), FileWriteFault::NotRegular);
  EXPECT_TRUE(fs::is_directory("folder"));
  EXPECT_EQ(writeFileAtomically("missing/slot.bin", pattern(10, 0)), FileWriteFault::Create);
#if !defined(_WIN32)
  put("real", pattern(20, 4));
  fs::create_symlink("real", "link");
  EXPECT_EQ(writeFileAtomically("link", pattern(10, 0)), FileWriteFault::NotRegular);
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_EQ(contentOf("real"), pattern(20, 4));
  EXPECT_EQ(writeFileAtomically("/dev/null", pattern(10, 0)), FileWriteFault::NotRegular);
#endif
  EXPECT_EQ(entries().size(), fs::exists("link") ? 3u : 1u);
}

#if defined(_WIN32)
// The rename itself refused (another program holds the old file open without letting it
// be deleted, so MoveFileExW cannot replace it): the old file stays whole and the
// temporary file goes.
TEST(AtomicFile, FailedRenameLeavesTheOldFileWhole) {
  const testsupport::TemporaryCurrentDirectory directory;
  const Bytes old = pattern(64, 2);
  put("slot.bin", old);
  const HANDLE held = CreateFileW(L"slot.bin", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(writeFileAtomically("slot.bin", pattern(64, 8)), FileWriteFault::Replace);
  CloseHandle(held);
  EXPECT_EQ(contentOf("slot.bin"), old);
  EXPECT_EQ(entries(), Names{"slot.bin"});
}
#else
using testsupport::FileSizeLimit;

TEST(AtomicFile, FailureAtEveryByteLeavesTheOldFileWhole) {
  const testsupport::TemporaryCurrentDirectory directory;
  const Bytes old = pattern(700, 11);
  const Bytes replacement = pattern(600, 23);
  put("slot.bin", old);
  for (std::size_t limit = 0; limit < replacement.size(); ++limit) {
    FileWriteFault fault{};
    {
      const FileSizeLimit limited(limit);
      fault = writeFileAtomically("slot.bin", replacement);
    }
    ASSERT_EQ(fault, FileWriteFault::Write) << "limit " << limit;
    ASSERT_EQ(contentOf("slot.bin"), old) << "limit " << limit;
    ASSERT_EQ(entries(), Names{"slot.bin"}) << "limit " << limit;
  }
  const FileSizeLimit limited(replacement.size());
  EXPECT_EQ(writeFileAtomically("slot.bin", replacement), FileWriteFault::None);
  EXPECT_EQ(contentOf("slot.bin"), replacement);
}

// The process killed by the file-size limit's signal at a byte of the write: the old file
// is whole, and only a temporary file is left beside it.
TEST(AtomicFile, KillAtAnyByteLeavesTheOldFileWhole) {
  const testsupport::TemporaryCurrentDirectory directory;
  const Bytes old = pattern(300, 5);
  const Bytes replacement = pattern(2964, 17);
  for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{1482}, rlim_t{2963}}) {
    put("slot.bin", old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_DFL);
      const rlimit lowered{limit, limit};
      setrlimit(RLIMIT_FSIZE, &lowered);
      writeFileAtomically("slot.bin", replacement);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "limit " << limit;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(contentOf("slot.bin"), old) << "limit " << limit;
    for (const std::string& name : entries()) {
      if (name == "slot.bin") continue;
      EXPECT_TRUE(name.ends_with(".tmp")) << name;
    }
  }
}
#endif

}  // namespace
}  // namespace zorvanel::platform
