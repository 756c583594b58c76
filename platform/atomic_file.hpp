// Files the library and its tools write appear whole or not at all: the bytes go into a
// new file of a unique name in the target's folder (created exclusively, so that nothing
// already there is opened), are flushed to the disk, and only then does a rename put
// that file in the target's place (MoveFileExW with replace-existing and write-through on
// Windows). A failed write, a full disk or a killed process leaves the old file whole and
// at most a stray temporary file. A target that is a link, a device, a folder or (POSIX)
// another user's file is never replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace zorvanel::platform {

enum class FileWriteFault : std::uint8_t {
  None,
  NotRegular,  // the target is a link, a device, a folder, or another user's file
  Create,      // no temporary file could be made in the target's folder
  Write,       // writing or flushing failed (a full disk, a size limit)
  Replace,     // the rename over the target failed
};

// Streams a file's bytes into place; the target changes only at commit().
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  // A file never committed is removed, the target left as it was.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The fault of the opening; every later call does nothing once a fault is set.
  [[nodiscard]] FileWriteFault fault() const noexcept { return fault_; }
  // The operating system's words for the first fault (for messages).
  [[nodiscard]] const std::string& reason() const noexcept { return reason_; }
  [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }

  // Appends `bytes`; false (and the fault set) when they could not all be written.
  bool write(std::span<const unsigned char> bytes);
  // Flushes, closes, and renames the file over the target.
  FileWriteFault commit();

 private:
  void fail(FileWriteFault fault);
  void discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  FileWriteFault fault_ = FileWriteFault::None;
  std::string reason_;
};

// The whole of `bytes` as the new content of `target`.
FileWriteFault writeFileAtomically(const std::filesystem::path& target,
                                   std::span<const unsigned char> bytes);

}  // namespace zorvanel::platform
