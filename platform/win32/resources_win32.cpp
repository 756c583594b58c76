#include <windows.h>

#include "platform/platform.hpp"

namespace zorvanel::platform {

namespace {

// The module that holds this code and its resources: the DLL, or a test program that
// links the library's code and resource objects directly.
HMODULE ownModule() {
  static const HMODULE module = [] {
    HMODULE found = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ownModule), &found);
    return found;
  }();
  return module;
}

}  // namespace

std::u16string_view loadString(std::uint32_t id) {
  // Resource identifiers are 16 bits; a larger number would alias a smaller one.
  if (id > 0xFFFF) return {};
  // With a capacity of 0, LoadStringW gives a read-only pointer into the mapped resource,
  // which lives as long as the module. The text is not zero-terminated there.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(ownModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return {reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length)};
}

void* loadBitmap(std::string_view name) {
  // Resource names are upper case in the module; anything but a short ASCII name is none.
  constexpr std::size_t kLongestName = 31;
  if (name.empty() || name.size() > kLongestName) return nullptr;
  wchar_t wide[kLongestName + 1] = {};
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = c >= 'a' && c <= 'z';
    if (!letter && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return nullptr;
    wide[i] = static_cast<wchar_t>(letter ? c - 'a' + 'A' : c);
  }
  return LoadImageW(ownModule(), wide, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
}

void deleteBitmap(void* bitmap) {
  if (bitmap != nullptr) DeleteObject(static_cast<HBITMAP>(bitmap));
}

}  // namespace zorvanel::platform
