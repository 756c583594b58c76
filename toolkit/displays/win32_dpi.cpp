// The dpi of the library's windows. They are per-monitor aware, whatever the host declared:
// each is laid out at its monitor's dpi rather than stretched by the system, blurred. The
// awareness is the calling thread's only, and only while our windows are created, so the
// host's own windows and its setting stay as they were. The functions came with Windows 10
// (1607, 1703 for the second awareness); where they are missing the windows are laid out
// at the screen's dpi.
#include <windows.h>

#include "toolkit/displays/display_scale.hpp"
#include "toolkit/displays/win32_window.hpp"

namespace zorvanel::toolkit {

namespace {

using AwarenessContext = HANDLE;
// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and its first version.
const auto kPerMonitorV2 = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-4));
const auto kPerMonitor = reinterpret_cast<AwarenessContext>(static_cast<INT_PTR>(-3));

template <class Function>
Function user32(const char* name) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  return user == nullptr
             ? nullptr
             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

using SetContext = AwarenessContext(WINAPI*)(AwarenessContext);
using DpiForWindow = UINT(WINAPI*)(HWND);
using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

}  // namespace

DpiAwareScope::DpiAwareScope() {
  const auto set = user32<SetContext>("SetThreadDpiAwarenessContext");
  if (set == nullptr) return;
  previous_ = set(kPerMonitorV2);
  if (previous_ == nullptr) previous_ = set(kPerMonitor);
}

DpiAwareScope::~DpiAwareScope() {
  if (previous_ == nullptr) return;
  if (const auto set = user32<SetContext>("SetThreadDpiAwarenessContext")) set(previous_);
}

int windowDpi(HWND window) {
  if (const auto forWindow = user32<DpiForWindow>("GetDpiForWindow")) {
    if (const UINT dpi = forWindow(window); dpi != 0) return static_cast<int>(dpi);
  }
  int dpi = kLayoutDpi;
  if (HDC dc = GetDC(window)) {
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
  }
  return dpi > 0 ? dpi : kLayoutDpi;
}

bool adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  if (const auto adjust = user32<AdjustForDpi>("AdjustWindowRectExForDpi"))
    return adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)) != FALSE;
  return AdjustWindowRectEx(&rect, style, FALSE, exStyle) != FALSE;
}

int FormWindow::scaled(int length) const {
  return scaledLength(length, dpi_);
}

int FormWindow::layout(int pixel) const {
  return layoutPixel(pixel, dpi_);
}

void FormWindow::placeWindow(const RECT* suggested) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
  RECT frame{0, 0, scaled(form_.clientWidth), scaled(form_.clientHeight)};
  adjustWindowRect(frame, style, exStyle, dpi_);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Moved to another monitor: where the system proposes; opening: centred on the screen.
  const int x =
      suggested != nullptr ? suggested->left : (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y =
      suggested != nullptr ? suggested->top : (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT FormWindow::placeOf(const Control& c) const {
  int x = 0;
  int y = 0;
  for (const Control* at = &c; at != nullptr; at = at->parent) {
    x += at->left;
    y += at->top;
  }
  // A drop-down list's window includes its list, open.
  const int height = c.height + (c.kind == ControlKind::ComboBox ? kListExtent : 0);
  return {scaled(x), scaled(y), scaled(x + c.width), scaled(y + height)};
}

void FormWindow::dpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  // The controls keep the old fonts until they have the new ones.
  const std::unique_ptr<DialogFonts> old = std::move(fonts_);
  createFont();
  placeWindow(&suggested);
  for (const NativeControl& n : controls_) {
    if (n.window == nullptr) continue;
    const RECT r = placeOf(*n.control);
    SetWindowPos(n.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(n.window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  // Each control's text is fitted again in the new fonts at its next mirror.
  for (NativeControl& n : controls_) n.font = nullptr;
  mirror();
  InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace zorvanel::toolkit
