#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "platform/platform.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::platform {

std::intptr_t sendMessage(void* window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
  auto* target = static_cast<ZvPosixWindow*>(window);
  if (target == nullptr || target->send == nullptr) return 0;
  return target->send(target, message, wParam, lParam);
}

void* findFunction(std::uintptr_t module, const char* name) {
  if (module == 0) return nullptr;
  return dlsym(reinterpret_cast<void*>(module), name);
}

// The form toolkit has no event queue of its own yet: nothing is ever pending.
void processPendingMessages() {}

namespace {

const char* localeNameFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// First code point of a UTF-8 text, when it fits one UTF-16 unit.
char16_t firstUnit(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (bytes[0] < 0x80) return bytes[0];
  if ((bytes[0] & 0xE0) == 0xC0 && (bytes[1] & 0xC0) == 0x80)
    return static_cast<char16_t>(((bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F));
  if ((bytes[0] & 0xF0) == 0xE0 && (bytes[1] & 0xC0) == 0x80 && (bytes[2] & 0xC0) == 0x80)
    return static_cast<char16_t>(((bytes[0] & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) |
                                 (bytes[2] & 0x3F));
  return u'.';
}

}  // namespace

char16_t decimalSeparator() {
  // A locale object of our own: the process's C locale stays the host's.
  locale_t numeric = newlocale(LC_NUMERIC_MASK, localeNameFromEnvironment(), locale_t{});
  if (numeric == locale_t{}) return u'.';
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  const char16_t separator = (radix != nullptr && *radix != '\0') ? firstUnit(radix) : u'.';
  freelocale(numeric);
  return separator;
}

}  // namespace zorvanel::platform
