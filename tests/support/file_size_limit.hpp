// A file-size limit for the life of a test (POSIX): with SIGXFSZ ignored, a write past
// `limit` bytes of a file fails (EFBIG) instead of ending the process, as a full disk
// would refuse it.
#pragma once

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>

namespace zorvanel::testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace zorvanel::testsupport
#endif
