#include <mutex>

#include "platform/platform.hpp"

namespace zorvanel::platform {
namespace {
// Constructed when the module loads and destroyed when it unloads.
std::recursive_mutex library_mutex;
}  // namespace

void onModuleLoad() {}
void onModuleUnload() {}

void LibraryLock::lock() {
  library_mutex.lock();
}
void LibraryLock::unlock() {
  library_mutex.unlock();
}
bool LibraryLock::try_lock() {
  return library_mutex.try_lock();
}

LibraryLock& libraryLock() {
  static LibraryLock lock;
  return lock;
}

}  // namespace zorvanel::platform
