// Output files that appear whole or not at all. A file goes to a temporary file of its
// own in the target's folder (created exclusively under a unique name, so that no other
// run and no file of the user's shares it), which replaces the target only once it is
// complete, flushed and closed. A symbolic link is written through: its target is the
// file replaced. A device, a FIFO and `-` (standard output) are written directly; a
// directory is refused. An interrupted run (SIGINT, SIGTERM, SIGHUP; Ctrl-C on Windows)
// removes its temporary files and ends with 128 + the signal's number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zorvanel::hosttool {

// fopen with a path that may hold any character (UTF-16 on Windows); binary mode.
[[nodiscard]] std::FILE* openFile(const std::filesystem::path& path, bool forWriting);

// A path as UTF-8 for messages (path::string() may fail on Windows for any character
// outside the ANSI code page).
[[nodiscard]] std::string displayName(const std::filesystem::path& path);

// Whether `path` names standard output ("-").
[[nodiscard]] bool isStandardOutput(const std::filesystem::path& path);

class OutputFile {
 public:
  // Creates the temporary file (or opens the device); throws a ToolError (kExitOutput)
  // naming the target.
  explicit OutputFile(std::filesystem::path target);
  // A file never committed is removed, the target left as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::span<const unsigned char> bytes);
  void write(std::string_view text);
  // Hands what is buffered to the system (before another process writes to the file).
  void flush();
  // Closes the file, then renames it over the target; throws on a failed write.
  void commit();

  [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }
  // Written in place: standard output, a device or a FIFO.
  [[nodiscard]] bool direct() const noexcept { return partial_.empty(); }
  [[nodiscard]] std::uint64_t bytesWritten() const noexcept { return written_; }

 private:
  [[noreturn]] void fail(const char* what);
  void openDirect(const std::filesystem::path& where);
  void openPartial(const std::filesystem::path& where);

  std::filesystem::path target_;    // as the user named it
  std::filesystem::path replaced_;  // the file the rename replaces (links followed)
  std::filesystem::path partial_;   // the temporary file; empty when written directly
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t written_ = 0;
  int slot_ = -1;  // in the table of files an interruption removes
};

}  // namespace zorvanel::hosttool
