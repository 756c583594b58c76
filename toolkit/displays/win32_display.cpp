#include "toolkit/displays/win32_display.hpp"

#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/displays/win32_window.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

std::wstring wide(std::u16string_view text) {
  return {text.begin(), text.end()};
}

std::u16string windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  return {text.begin(), text.begin() + std::max(got, 0)};
}

COLORREF native(Colour colour) {
  return static_cast<COLORREF>(colour & 0x00FFFFFFu);  // the same 0x00BBGGRR order
}

HINSTANCE moduleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&moduleInstance), &module);
  return module;
}

WNDPROC gEditProc = nullptr;
WNDPROC gButtonProc = nullptr;

bool registerClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(moduleInstance(), name, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.hInstance = moduleInstance();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

std::vector<FormWindow*>& openWindows() {
  static std::vector<FormWindow*> windows;
  return windows;
}

namespace {

// A host window a modal window can be owned by: a top-level window, not a child and not
// a message-only window (which the test host and some hosts hand over).
HWND usableOwner(void* handle) {
  auto* window = static_cast<HWND>(handle);
  if (window == nullptr || !IsWindow(window)) return nullptr;
  if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0) return nullptr;
  if (GetAncestor(window, GA_PARENT) != GetDesktopWindow()) return nullptr;
  return window;
}

FormWindow* formOf(HWND window) {
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  FormWindow* form = formOf(window);
  if (form == nullptr || form->window() != window)
    return DefWindowProcW(window, message, wParam, lParam);
  return form->formMessage(message, wParam, lParam);
}

LRESULT CALLBACK paintedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FormWindow* form = formOf(GetParent(window));
  NativeControl* n = form != nullptr ? form->of(window) : nullptr;
  if (n == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return form->paintedMessage(window, *n, message, wParam, lParam);
}

LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FormWindow* form = formOf(GetParent(window));
  NativeControl* n = form != nullptr ? form->of(window) : nullptr;
  if (n != nullptr && form->editMessage(window, message)) return 0;
  return CallWindowProcW(gEditProc, window, message, wParam, lParam);
}

// A group box fills its inside with its colour: the native one only draws its frame.
LRESULT CALLBACK groupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    FormWindow* form = formOf(GetParent(window));
    if (form != nullptr && form->of(window) != nullptr) {
      RECT all;
      GetClientRect(window, &all);
      const HBRUSH fill = reinterpret_cast<HBRUSH>(SendMessageW(
          GetParent(window), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(window)));
      if (fill != nullptr) FillRect(reinterpret_cast<HDC>(wParam), &all, fill);
      return 1;
    }
  }
  return CallWindowProcW(gButtonProc, window, message, wParam, lParam);
}

namespace {

class Win32Display final : public Display {
 public:
  explicit Win32Display(std::ostream& errors) : errors_(errors) {}

  [[nodiscard]] std::string_view name() const override { return "win32"; }

  void runModal(Form& form) override {
    FormWindow window(form);
    HWND owner = openWindows().size() > 1 ? openWindows()[openWindows().size() - 2]->window()
                                          : usableOwner(application().handle());
    if (!window.open(owner)) {
      errors_ << "zorvanel: the window " << form.className
              << " cannot be created; it closes unshown\n";
      form.pressCloseBox();
      return;
    }
    window.run();
  }

  void messageBox(Form*, std::u16string_view title, std::u16string_view text) override {
    const auto& open = openWindows();
    HWND owner = open.empty() ? usableOwner(application().handle()) : open.back()->window();
    // Laid out at the monitor's dpi, as our windows are.
    const DpiAwareScope aware;
    MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(),
                MB_OK | (owner == nullptr ? MB_TASKMODAL | MB_TOPMOST : 0u));
  }

  void cursorChanged(Cursor) override {
    for (FormWindow* window : openWindows()) window->cursorChanged();
  }

 private:
  std::ostream& errors_;
};

// Whether this process can show top-level windows at all: Wine without an X display
// cannot (only message-only windows exist there).
bool topLevelWindowsWork() {
  if (!registerClass(kPaintedClass, paintedProc)) return false;
  HWND probe = CreateWindowExW(0, kPaintedClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               moduleInstance(), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

}  // namespace

std::unique_ptr<Display> makeWin32Display(std::ostream& errors) {
  if (!topLevelWindowsWork()) return nullptr;
  return std::make_unique<Win32Display>(errors);
}

}  // namespace zorvanel::toolkit
