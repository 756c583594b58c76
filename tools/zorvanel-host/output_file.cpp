/*
 * Writes output so that a regular target file is replaced in one step once its content is
 * complete. The constructor chooses the way: a regular or new file is written under a temporary
 * name beside the target, while standard output and devices are written directly. After the
 * writes, commit() flushes, closes and renames the temporary file over the target; an OutputFile
 * destroyed without it removes the temporary file. A process-wide table of temporary paths lets
 * the signal or console handler remove them on an interruption.
 */
#include "output_file.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "tool_error.hpp"

#if defined(_WIN32)
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorvanel::hosttool {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;  // the CSV goes out in large writes

// The temporary files an interruption removes, as plain characters a signal handler may
// read. A slot is filled before it is marked used and unmarked before it is reused.
constexpr int kSlots = 8;
#if defined(_WIN32)
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
constexpr std::size_t kPathUnits = 4096;
std::array<std::array<NativeChar, kPathUnits>, kSlots> partialPaths{};
std::array<std::atomic<bool>, kSlots> partialUsed{};

// Runs inside a signal handler on POSIX, so it keeps to atomic loads and unlink(): no allocation,
// locks or stdio may be added here. Deleting a path that was already renamed away just fails.
void removePartials() {
  for (int i = 0; i < kSlots; ++i)
    if (partialUsed[static_cast<std::size_t>(i)].load()) {
#if defined(_WIN32)
      DeleteFileW(partialPaths[static_cast<std::size_t>(i)].data());
#else
      unlink(partialPaths[static_cast<std::size_t>(i)].data());
#endif
    }
}

#if defined(_WIN32)
BOOL WINAPI onConsoleEvent(DWORD event) {
  removePartials();
  ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 143);
}
#else
extern "C" void onSignal(int signal) {
  removePartials();
  // _exit() rather than exit(): atexit handlers and stdio flushing do not belong in a signal
  // handler.
  _exit(128 + signal);
}
#endif

void installHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
#if defined(_WIN32)
  SetConsoleCtrlHandler(&onConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

// Signals held off while a temporary file is created and entered in the table, so that
// an interruption never leaves one the table does not name.
class SignalsHeld {
 public:
  SignalsHeld() {
#if !defined(_WIN32)
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved_);
#endif
  }
  // A signal that arrived meanwhile is pending and is delivered when the mask is restored, after
  // the file's path has gone into the table.
  ~SignalsHeld() {
#if !defined(_WIN32)
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
#endif
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
#if !defined(_WIN32)
  sigset_t saved_{};
#endif
};

// Returns the slot, or -1 when the path is too long or all slots are taken. -1 is not an error:
// the destructor still removes the file through partial_.
int enterPartial(const std::filesystem::path& path) {
  const std::filesystem::path::string_type& text = path.native();
  if (text.size() >= kPathUnits) return -1;
  for (int i = 0; i < kSlots; ++i) {
    auto& used = partialUsed[static_cast<std::size_t>(i)];
    if (used.load()) continue;
    auto& slot = partialPaths[static_cast<std::size_t>(i)];
    std::copy(text.begin(), text.end(), slot.begin());
    slot[text.size()] = 0;
    used.store(true);
    return i;
  }
  return -1;
}

// Resetting the caller's slot makes a second call harmless: the destructor after commit() must not
// free a slot another OutputFile has taken since.
void leavePartial(int& slot) {
  if (slot >= 0) partialUsed[static_cast<std::size_t>(slot)].store(false);
  slot = -1;
}

// `path` with every symbolic link along its last component followed: the file a write
// through the link reaches (which need not exist yet).
std::filesystem::path followLinks(std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  throw ToolError(kExitOutput, "cannot write " + displayName(path) +
                                   ": too many levels of symbolic links (nothing written)");
}

std::string randomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kDigits[generator() % 36];
  return suffix;
}

std::string failure(int code) {
  return code == ENOSPC ? "the disk is full" : std::strerror(code);
}

}  // namespace

std::string displayName(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

bool isStandardOutput(const std::filesystem::path& path) {
  return path.native().size() == 1 && path.native()[0] == '-';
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
  if (isStandardOutput(target_)) {
    openDirect(target_);
  } else {
    // Links are resolved first because a rename would replace the link itself, not the file behind
    // it.
    replaced_ = followLinks(target_);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(replaced_, error);
    if (std::filesystem::is_directory(status) || (!target_.has_filename()))
      throw ToolError(kExitOutput, "cannot write " + displayName(target_) + ": it is a directory");
    // A device or pipe must stay what it is, so it is opened in place instead of being replaced by
    // a rename.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
      openDirect(replaced_);
    else
      openPartial(replaced_);
  }
  // Must come before the first write. The stream uses the buffer until fclose(), so buffer_ has to
  // outlive file_.
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
}

// Standard output is duplicated, so closing this stream leaves the process's own descriptor 1
// open.
void OutputFile::openDirect(const std::filesystem::path& where) {
#if defined(_WIN32)
  const int descriptor = isStandardOutput(where) ? _dup(1) : -1;
  if (descriptor >= 0) _setmode(descriptor, _O_BINARY);
  file_ = descriptor >= 0 ? _fdopen(descriptor, "wb") : _wfopen(where.c_str(), L"wb");
#else
  // Never O_CREAT: a device that went away must not come back as a regular file.
  const int descriptor =
      isStandardOutput(where) ? dup(STDOUT_FILENO) : open(where.c_str(), O_WRONLY | O_CLOEXEC);
  file_ = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
  if (file_ == nullptr && descriptor >= 0) close(descriptor);
#endif
  if (file_ == nullptr)
    throw ToolError(kExitOutput, "cannot write " + displayName(target_) + ": " + failure(errno));
}

// The temporary file, such as out.csv.k3x9a0bz.partial, sits in the target's own folder because a
// rename cannot cross file systems. A taken name leads to another draw, up to 100 in all; other
// errors leave file_ null and end in the throw below, which reports errno.
void OutputFile::openPartial(const std::filesystem::path& where) {
  installHandlers();
  const std::filesystem::path folder = where.parent_path();
  const std::filesystem::path name = where.filename();
  const SignalsHeld held;
  for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
    std::filesystem::path candidate = folder / name;
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "." + string.
    std::string suffix(1, '.');
    suffix += randomSuffix();
    suffix += ".partial";
    candidate += suffix;
#if defined(_WIN32)
    // CREATE_NEW: exclusively; shared for deletion, so that Ctrl-C can remove it open.
    const HANDLE handle =
        CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      errno = EACCES;
      break;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY);
    file_ = descriptor >= 0 ? _fdopen(descriptor, "wb") : nullptr;
    if (file_ == nullptr) {
      if (descriptor >= 0) _close(descriptor);
      DeleteFileW(candidate.c_str());
      break;
    }
#else
    // Mode 0600 keeps the content private until the final permissions are set. O_EXCL makes an
    // existing name fail with EEXIST instead of being opened.
    const int descriptor =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // The file's permissions: the old file's, or what a new file gets under the umask;
    // root writing over another user's file leaves it theirs.
    struct stat old {};
    if (stat(where.c_str(), &old) == 0) {
      fchmod(descriptor, old.st_mode & 07777);
      if (geteuid() == 0) (void)!fchown(descriptor, old.st_uid, old.st_gid);
    } else {
      // umask() can be read only by setting it, hence the second call to put it back. With 022 a
      // new file gets 0644.
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(descriptor, 0666 & ~mask);
    }
    file_ = fdopen(descriptor, "wb");
    if (file_ == nullptr) {
      close(descriptor);
      unlink(candidate.c_str());
      break;
    }
#endif
    partial_ = candidate;
    slot_ = enterPartial(partial_);
  }
  if (file_ == nullptr)
    throw ToolError(kExitOutput, "cannot create a temporary file in " +
                                     displayName(folder.empty() ? "." : folder) + " to write " +
                                     displayName(target_) + ": " + failure(errno));
}

// After a successful commit() the stream, partial_ and slot_ are already cleared and nothing
// happens here. Otherwise the slot is released last, so that an interruption during the removal
// still finds the path.
OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!partial_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
  }
  leavePartial(slot_);
}

// Takes errno before anything else, since building the message can change it; callers should come
// here straight from the failed call. Does not return.
void OutputFile::fail(const char* what) {
  const std::string reason = failure(errno);
  std::string kept;
  if (direct())
    kept = std::to_string(written_) + " bytes went out before";
  else
    kept = "nothing written: " + displayName(target_) + " is as it was";
  throw ToolError(kExitOutput, std::string("cannot ") + what + " " + displayName(target_) + ": " +
                                   reason + " (" + kept + ")");
}

// The bytes may just land in the buffer, so a full disk can show up in a later write, in flush()
// or in commit().
void OutputFile::write(std::span<const unsigned char> bytes) {
  if (file_ == nullptr) fail("write");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("write");
  written_ += bytes.size();
}

void OutputFile::write(std::string_view text) {
  write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

void OutputFile::flush() {
  if (file_ == nullptr || std::fflush(file_) != 0) fail("write");
}

void OutputFile::commit() {
  if (file_ == nullptr) fail("write");
  // file_ is cleared before anything can fail, so the destructor cannot close the stream a second
  // time.
  std::FILE* file = std::exchange(file_, nullptr);
  bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
#if !defined(_WIN32)
  // On the disk before the rename: a crash leaves the old file or the whole new one.
  if (flushed && !direct() && fsync(fileno(file)) != 0) flushed = false;
#endif
  const int code = errno;
  // fclose() stands first in the condition, so the stream is released even when the flush failed.
  // It may change errno, hence the code saved before it.
  if (std::fclose(file) != 0 || !flushed) {
    errno = code != 0 ? code : errno;
    fail("write");
  }
  if (direct()) return;
#if defined(_WIN32)
  if (MoveFileExW(partial_.c_str(), replaced_.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
    throw ToolError(kExitOutput, "cannot put " + displayName(target_) + " in place: error " +
                                     std::to_string(GetLastError()) + " (nothing written)");
#else
  if (std::rename(partial_.c_str(), replaced_.c_str()) != 0) fail("put in place");
  // The rename itself on the disk.
  const std::filesystem::path folder = replaced_.parent_path();
  const int directory = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
#endif
  // Released after the rename: until then an interruption must still remove the temporary file.
  // Clearing partial_ tells the destructor there is nothing left to remove.
  leavePartial(slot_);
  partial_.clear();
}

}  // namespace zorvanel::hosttool
