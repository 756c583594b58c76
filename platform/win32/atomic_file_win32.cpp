/*
 * Replaces a file in one step by writing a temporary file beside it and moving that over the
 * target on commit. The constructor creates the temporary, write appends to it, and commit
 * flushes, closes and moves it. Each failure passes through fail, which records the first fault
 * and removes the temporary, after which write and commit only report failure. The destructor
 * discards whatever was not committed. An empty temporary_ and a handle_ of kNoHandle mean there
 * is nothing left to delete or close.
 */
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/atomic_file.hpp"

namespace zorvanel::platform {
namespace {

constexpr int kNameAttempts = 100;

// A name no other writer picks: the process, a counter of its own and the clock.
std::wstring temporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  return L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter.fetch_add(1)) + L"-" +
         std::to_wstring(GetTickCount64() % 1000000007ULL) + L".tmp";
}

// A bare name such as "a.txt" has no parent path, so the current folder stands in. Staying in the
// target's folder keeps the final move within one volume.
std::filesystem::path folderOf(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(L".") : folder;
}

HANDLE handleOf(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

constexpr std::intptr_t kNoHandle = -1;  // INVALID_HANDLE_VALUE

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  const DWORD attributes = GetFileAttributesW(target_.c_str());
  constexpr DWORD kNotAFile =
      FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  // The invalid value has every bit set, so a target that does not exist yet must be told apart
  // before the mask is applied.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAFile) != 0) {
    // The attribute query succeeded, so an error code is set by hand for fail to put into the
    // reason.
    SetLastError(ERROR_ACCESS_DENIED);
    fail(FileWriteFault::NotRegular);
    return;
  }
  const std::filesystem::path folder = folderOf(target_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = folder / temporaryName(target_);
    const HANDLE file = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      return;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  // The last name tried was not created here; clearing it keeps discard from deleting another
  // writer's file.
  temporary_.clear();
  fail(FileWriteFault::Create);
}

AtomicFile::~AtomicFile() {
  discard();
}

void AtomicFile::fail(FileWriteFault fault) {
  if (fault_ == FileWriteFault::None) {
    fault_ = fault;
    // Read before discard, whose calls can change the last error.
    reason_ = "Windows error " + std::to_string(GetLastError());
  }
  discard();
}

void AtomicFile::discard() noexcept {
  if (handle_ != kNoHandle) CloseHandle(handleOf(handle_));
  handle_ = kNoHandle;
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
  temporary_.clear();
}

bool AtomicFile::write(std::span<const unsigned char> bytes) {
  if (fault_ != FileWriteFault::None) return false;
  while (!bytes.empty()) {
    constexpr std::size_t kLargestWrite = 1u << 30;
    const auto size =
        static_cast<DWORD>(bytes.size() < kLargestWrite ? bytes.size() : kLargestWrite);
    DWORD written = 0;
    // A write that makes no progress counts as a failure, or the loop would never end.
    if (!WriteFile(handleOf(handle_), bytes.data(), size, &written, nullptr) || written == 0) {
      fail(FileWriteFault::Write);
      return false;
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

FileWriteFault AtomicFile::commit() {
  if (fault_ != FileWriteFault::None) return fault_;
  const HANDLE file = handleOf(handle_);
  // The handle is closed below whatever happens, so it is forgotten first and discard cannot close
  // it twice.
  handle_ = kNoHandle;
  const bool flushed = FlushFileBuffers(file) != 0;
  const DWORD flushError = GetLastError();
  if (!CloseHandle(file) || !flushed) {
    if (!flushed) SetLastError(flushError);
    fail(FileWriteFault::Write);
    return fault_;
  }
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    fail(FileWriteFault::Replace);
    return fault_;
  }
  temporary_.clear();
  return FileWriteFault::None;
}

}  // namespace zorvanel::platform
