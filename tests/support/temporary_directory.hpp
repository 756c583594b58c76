// A fresh, empty current directory for the life of a test, removed with what the test left
// in it: slot files never land in the source or build tree.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace zorvanel::testsupport {

class TemporaryCurrentDirectory {
 public:
  TemporaryCurrentDirectory() : previous_(std::filesystem::current_path()) {
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("zorvanel-editor-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TemporaryCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryCurrentDirectory(const TemporaryCurrentDirectory&) = delete;
  TemporaryCurrentDirectory& operator=(const TemporaryCurrentDirectory&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace zorvanel::testsupport
