// Fresh, empty directories for the life of a test, removed with what the test left in
// them. Their names are the process's own, so build trees tested at the same time (and
// the same test in two builds) never meet in the temporary folder.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zorvanel::testsupport {

class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& prefix = "zorvanel-test") {
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#if defined(_WIN32)
    const int process = _getpid();
#else
    const int process = static_cast<int>(getpid());
#endif
    path_ = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(process) + "-" + std::to_string(stamp) + "-" +
             std::to_string(serial++));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const {
    return path_;
  }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

// The same, made the current directory: slot files never land in the source or build tree.
class TemporaryCurrentDirectory {
 public:
  TemporaryCurrentDirectory()
      : previous_(std::filesystem::current_path()), directory_("zorvanel-editor") {
    std::filesystem::current_path(directory_.path());
  }
  ~TemporaryCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  TemporaryCurrentDirectory(const TemporaryCurrentDirectory&) = delete;
  TemporaryCurrentDirectory& operator=(const TemporaryCurrentDirectory&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return directory_.path(); }

 private:
  std::filesystem::path previous_;
  TemporaryDirectory directory_;
};

}  // namespace zorvanel::testsupport
