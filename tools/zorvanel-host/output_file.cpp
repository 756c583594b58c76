#include "output_file.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "tool_error.hpp"

namespace zorvanel::hosttool {

namespace {
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;  // the CSV goes out in large writes
}

std::string displayName(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::FILE* openFile(const std::filesystem::path& path, bool forWriting) {
#if defined(_WIN32)
  return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
  return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

OutputFile::OutputFile(std::filesystem::path target)
    : target_(std::move(target)), buffer_(new char[kBufferBytes]) {
  if (target_.empty()) throw ToolError(kExitUsage, "an output file name is empty");
  std::error_code error;
  if (std::filesystem::is_directory(target_, error))
    throw ToolError(kExitOutput, "cannot write " + displayName(target_) + ": it is a directory");
  partial_ = target_;
  partial_ += ".partial";
  file_ = openFile(partial_, true);
  if (file_ == nullptr)
    throw ToolError(kExitOutput, "cannot create " + displayName(partial_) + " to write " +
                                     displayName(target_) + ": " + std::strerror(errno));
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!partial_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
  }
}

void OutputFile::fail(const char* what) {
  const std::string reason = std::strerror(errno);
  throw ToolError(kExitOutput, std::string("cannot ") + what + " " + displayName(target_) + ": " +
                                   reason + " (nothing written)");
}

void OutputFile::write(std::span<const unsigned char> bytes) {
  if (file_ == nullptr) fail("write");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("write");
}

void OutputFile::write(std::string_view text) {
  write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

void OutputFile::commit() {
  if (file_ == nullptr) fail("write");
  std::FILE* file = std::exchange(file_, nullptr);
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !flushed) fail("write");
  std::error_code error;
  std::filesystem::rename(partial_, target_, error);
  if (error)
    throw ToolError(kExitOutput, "cannot put " + displayName(target_) +
                                     " in place: " + error.message() + " (nothing written)");
  partial_.clear();
}

}  // namespace zorvanel::hosttool
