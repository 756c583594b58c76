/*
 * Replaces a target file in one step: bytes go to a temporary file in the target's own folder, and
 * commit renames it over the target. The constructor opens the temporary, write appends to it, and
 * commit flushes, closes and renames. The first fault sticks: fail records it and drops the
 * temporary, after which write and commit refuse. Destruction without a successful commit removes
 * the temporary and leaves the target as it was.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/atomic_file.hpp"

namespace zorvanel::platform {
namespace {

constexpr int kNameAttempts = 100;

// A name no other writer picks: the process, a counter of its own and the clock.
std::string temporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return "." + target.filename().string() + "." + std::to_string(getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(static_cast<unsigned long long>(ticks) % 1000000007ULL) + ".tmp";
}

// The folder's entry is on the disk too once its file was renamed (best effort: some file
// systems cannot flush a folder).
void flushFolder(const std::filesystem::path& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  struct stat existing {};
  mode_t mode = 0666;  // less the process's umask, as any new file
  bool keepMode = false;
  // lstat does not follow a link, so a symbolic link as target is refused here instead of being
  // replaced by a plain file.
  if (lstat(target_.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode) || existing.st_uid != geteuid()) {
      fail(FileWriteFault::NotRegular);
      return;
    }
    mode = existing.st_mode & 07777;
    keepMode = true;
  }
  // Same folder as the target, because rename cannot cross file systems.
  const std::filesystem::path folder = folderOf(target_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = folder / temporaryName(target_);
    const int descriptor =
        open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (descriptor >= 0) {
      handle_ = descriptor;
      // The replacement keeps the old file's permissions.
      if (keepMode) fchmod(descriptor, mode);
      return;
    }
    // Only a taken name is worth another try; other errors would just repeat.
    if (errno != EEXIST) break;
  }
  temporary_.clear();
  fail(FileWriteFault::Create);
}

AtomicFile::~AtomicFile() {
  discard();
}

void AtomicFile::fail(FileWriteFault fault) {
  if (fault_ == FileWriteFault::None) {
    fault_ = fault;
    // The text is taken before discard, whose close and unlink may change errno.
    reason_ = std::strerror(errno);
  }
  discard();
}

void AtomicFile::discard() noexcept {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool AtomicFile::write(std::span<const unsigned char> bytes) {
  if (fault_ != FileWriteFault::None) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      fail(FileWriteFault::Write);
      return false;
    }
    // A write may take fewer bytes than offered, so the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

FileWriteFault AtomicFile::commit() {
  if (fault_ != FileWriteFault::None) return fault_;
  const int descriptor = static_cast<int>(handle_);
  handle_ = -1;
  // Flushed before the rename, or a crash could leave the target's name on incomplete data.
  const bool flushed = fsync(descriptor) == 0;
  const int savedErrno = errno;
  if (close(descriptor) != 0 || !flushed) {
    if (!flushed) errno = savedErrno;
    fail(FileWriteFault::Write);
    return fault_;
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail(FileWriteFault::Replace);
    return fault_;
  }
  // The name is gone after the rename; cleared, it gives the destructor nothing to unlink.
  temporary_.clear();
  flushFolder(folderOf(target_));
  return FileWriteFault::None;
}

}  // namespace zorvanel::platform
