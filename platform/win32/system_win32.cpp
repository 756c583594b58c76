/*
 * Thin wrappers over Win32 calls for messages, function lookup and the user's locale, with fixed
 * answers for a null window or module.
 */
#include <windows.h>

#include "platform/platform.hpp"

namespace zorvanel::platform {

std::intptr_t sendMessage(void* window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
  if (window == nullptr) return 0;
  return SendMessageW(static_cast<HWND>(window), message, wParam, lParam);
}

void* findFunction(std::uintptr_t module, const char* name) {
  if (module == 0) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

void processPendingMessages() {
  MSG message;
  // The null window takes in every message of the calling thread, and the loop returns once none
  // is waiting.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The host's own loop must still see its quit request.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

char16_t decimalSeparator() {
  wchar_t separator[8] = {};
  // The count includes the terminating zero, so below 2 means failure or an empty separator.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2) return u'.';
  return static_cast<char16_t>(separator[0]);
}

}  // namespace zorvanel::platform
