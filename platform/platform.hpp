// The one way the library reaches the operating system, the host's windows and modules.
// Everything here has a POSIX and a Win32 implementation; nothing of either leaks out.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/floating_point.hpp"

namespace zorvanel::platform {

// ---- Module lifetime -----------------------------------------------------------------
// Windows: called by DllMain at process attach and detach (a test program calls them
// itself). POSIX: the lock lives in a static object, so these do nothing.
void onModuleLoad();
void onModuleUnload();

// ---- Library lock --------------------------------------------------------------------
// One lock for the whole library, re-entrant for its owner (a critical section on
// Windows, a recursive mutex on POSIX). Take it with LockHold so every way out releases it.
class LibraryLock {
 public:
  void lock();
  void unlock();
  bool try_lock();
};
LibraryLock& libraryLock();
using LockHold = std::lock_guard<LibraryLock>;

// ---- Host windows and modules -------------------------------------------------------
// Sends (not posts) a message; a null window sends nothing and gives 0.
std::intptr_t sendMessage(void* window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam);

// Looks an exported function up by name in a module handle from the host's library
// table; null when the handle is 0 or the module has no such export.
void* findFunction(std::uintptr_t module, const char* name);

// Lets the calling thread's pending window messages run (the host's handlers may
// re-enter the library on this thread).
void processPendingMessages();
// Whether processPendingMessages runs anything here (POSIX has no queue to run): a caller
// on a hot path skips the call out, and the environment switches around it, where not.
#if defined(_WIN32)
inline constexpr bool kHasMessagePump = true;
#else
inline constexpr bool kHasMessagePump = false;
#endif

// ---- Resources -----------------------------------------------------------------------
// The library's own string table entry `id` (language x 1000 + n); empty when missing.
// The view stays valid for the life of the module.
std::u16string_view loadString(std::uint32_t id);

// The library's bitmap resource of that name ("Image0", "OSCILLO", "UTIL", ...; ASCII
// case does not matter) at its own size and colours: an HBITMAP on Windows, a
// ZvPosixBitmap* on POSIX. Null when there is none or it cannot be made. The caller owns it.
void* loadBitmap(std::string_view name);
// The symbol bitmap "Image0", as loadBitmap gives it.
inline void* loadSymbolBitmap() {
  return loadBitmap("Image0");
}
// Frees a bitmap from loadBitmap; null does nothing.
void deleteBitmap(void* bitmap);

// ---- Locale --------------------------------------------------------------------------
// The user's decimal separator, read without touching the process's C locale.
char16_t decimalSeparator();

}  // namespace zorvanel::platform
