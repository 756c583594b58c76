// Output files that appear whole or not at all: everything goes to a temporary file beside
// the target, which replaces the target only once it is complete and closed.
#pragma once

#include <cstddef>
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

class OutputFile {
 public:
  // Creates the temporary file; throws a ToolError (kExitOutput) naming the target.
  explicit OutputFile(std::filesystem::path target);
  // A file never committed is removed, the target left as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::span<const unsigned char> bytes);
  void write(std::string_view text);
  // Closes the file, then renames it over the target; throws on a failed write.
  void commit();

  [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }

 private:
  [[noreturn]] void fail(const char* what);

  std::filesystem::path target_;
  std::filesystem::path partial_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace zorvanel::hosttool
