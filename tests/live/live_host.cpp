// A Win64 host for the tests in a real window (live_test.sh): it places one source
// through MakeCompo with a real top-level application window as the owner, so that the
// library's display opens its window for real input.
//
//   zorvanel-live-host LANGUAGE time|phasor OUTDIR
//
// While the library's window is shown a watcher thread writes OUTDIR/window.txt (then
// renames it into place, so that a reader never sees half of it): the window's placement
// and styles as Windows has them, the text of every child window, one a line, and where
// each control of the window definition is, by name, in client coordinates. A message box
// the window opens gets OUTDIR/box.txt (its title and texts) while it is shown, and
// OUTDIR/box-closed.txt once it is gone. When MakeCompo returns, OUTDIR/result.txt says
// whether the source was validated, whether the owner was enabled again, how many
// values the zone holds and the host thread's DPI awareness before and after, and OUTDIR/zone.bin
// holds the zone. With ZORVANEL_UI_SCRIPT set the library's script display runs instead and no
// window appears: the same host then gives the results a script reaches.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "resources/window_definition.hpp"
#include "testhost/test_host.hpp"
#include "toolkit/displays/win32_display.hpp"

namespace {

using namespace zorvanel;

std::atomic<bool> gDone{false};

std::string utf8Of(const std::wstring& text) {
  return testhost::utf8(std::u16string(text.begin(), text.end()));
}

std::wstring textOf(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

std::vector<HWND> childrenOf(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        if (GetParent(child) == GetAncestor(child, GA_ROOT))
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// "control NAME LEFT TOP WIDTH HEIGHT" for a child that is a control of the definition.
std::string controlLine(HWND window, HWND child, const resources::WindowDefinition& definition) {
  const int index = GetDlgCtrlID(child) - toolkit::kFirstControlId;
  if (index < 0 || static_cast<std::size_t>(index) >= definition.controls.size()) return {};
  RECT at;
  GetWindowRect(child, &at);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&at), 2);
  return "control " + std::string(definition.controls[static_cast<std::size_t>(index)].name) + ' ' +
         std::to_string(at.left) + ' ' + std::to_string(at.top) + ' ' +
         std::to_string(at.right - at.left) + ' ' + std::to_string(at.bottom - at.top);
}

// "defined NAME LEFT TOP WIDTH HEIGHT": where the definition places each control in the
// client area (its parents' places added), in the layout's 96-dpi pixels; "-" for a
// drop-down list's height.
std::vector<std::string> definedLines(const resources::WindowDefinition& definition) {
  std::vector<std::string> lines;
  for (const resources::ControlDefinition& c : definition.controls) {
    int left = c.left;
    int top = c.top;
    for (std::string_view parent = c.parent; !parent.empty();) {
      const resources::ControlDefinition* p = nullptr;
      for (const resources::ControlDefinition& d : definition.controls)
        if (d.name == parent) p = &d;
      if (p == nullptr) break;
      left += p->left;
      top += p->top;
      parent = p->parent;
    }
    // A drop-down list's closed height is the system's (its font's), not the definition's.
    const std::string height =
        c.kind == resources::ControlKind::ComboBox ? "-" : std::to_string(c.height);
    lines.push_back("defined " + std::string(c.name) + ' ' + std::to_string(left) + ' ' +
                    std::to_string(top) + ' ' + std::to_string(c.width) + ' ' + height);
  }
  return lines;
}

// The calling thread's DPI awareness context: -1 unaware, -4 per-monitor (second version).
void setAwareness(INT_PTR context) {
  using SetContext = HANDLE(WINAPI*)(HANDLE);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  const auto set = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(user, "SetThreadDpiAwarenessContext")));
  if (set != nullptr) set(reinterpret_cast<HANDLE>(context));
}
constexpr INT_PTR kUnaware = -1;
constexpr INT_PTR kPerMonitor = -4;

// The window's dpi as Windows has it; 96 where the system cannot say.
int dpiOf(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  const auto get = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
  const UINT dpi = get != nullptr ? get(window) : 0;
  return dpi != 0 ? static_cast<int>(dpi) : 96;
}

// The calling thread's DPI awareness (0 unaware, 1 system, 2 per monitor); -1 where the
// system cannot say.
int threadAwareness() {
  using GetContext = HANDLE(WINAPI*)();
  using AwarenessOf = int(WINAPI*)(HANDLE);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  const auto get = reinterpret_cast<GetContext>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
  const auto of = reinterpret_cast<AwarenessOf>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  return get != nullptr && of != nullptr ? of(get()) : -1;
}

// Writes `lines` to `path` through a temporary name, so that a reader never sees half.
void publish(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
  }
  std::filesystem::rename(part, path);
}

// "NAME CARET ANCHOR X0,...,Xn TEXT" for each edit of the window: its selection (the caret
// at its end), the x of each character boundary in the window's client area and its text,
// as the X11 display publishes its fields.
std::vector<std::string> fieldLines(HWND window, const resources::WindowDefinition& definition) {
  std::vector<std::string> lines;
  for (HWND child : childrenOf(window)) {
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    const int index = GetDlgCtrlID(child) - toolkit::kFirstControlId;
    if (std::wstring(kind) != L"Edit" || index < 0 ||
        static_cast<std::size_t>(index) >= definition.controls.size())
      continue;
    const std::wstring text = textOf(child);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(child, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    std::string xs;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      POINT at{0, 0};
      const auto found = SendMessageW(child, EM_POSFROMCHAR, i, 0);
      if (found != -1) {
        at = {static_cast<short>(LOWORD(found)), static_cast<short>(HIWORD(found))};
      } else if (i > 0) {
        // The end: after the last character, as wide as the edit's font draws it.
        const auto last = SendMessageW(child, EM_POSFROMCHAR, i - 1, 0);
        HDC dc = GetDC(child);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, &text[i - 1], 1, &size);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        at = {static_cast<short>(LOWORD(last)) + size.cx, static_cast<short>(HIWORD(last))};
      }
      MapWindowPoints(child, window, &at, 1);
      xs += (i == 0 ? "" : ",") + std::to_string(at.x);
    }
    lines.push_back(std::string(definition.controls[static_cast<std::size_t>(index)].name) + ' ' +
                    std::to_string(end) + ' ' + std::to_string(start) + ' ' + xs + ' ' +
                    utf8Of(text));
  }
  return lines;
}

// The message box `window` has open, if any.
HWND messageBoxOf(HWND window) {
  for (HWND box = FindWindowW(L"#32770", nullptr); box != nullptr;
       box = FindWindowExW(nullptr, box, L"#32770", nullptr))
    if (GetWindow(box, GW_OWNER) == window && IsWindowVisible(box)) return box;
  return nullptr;
}

// Reports the message boxes `window` opens until the host is done, and its edits each time
// OUTDIR/ask-fields appears (into OUTDIR/fields.txt; the request is then removed).
void watchMessageBoxes(HWND window, const std::filesystem::path& directory,
                       const resources::WindowDefinition& definition) {
  using namespace std::chrono;
  while (!gDone) {
    if (std::filesystem::exists(directory / "ask-fields")) {
      publish(directory / "fields.txt", fieldLines(window, definition));
      std::filesystem::remove(directory / "ask-fields");
    }
    HWND box = messageBoxOf(window);
    if (box == nullptr) {
      std::this_thread::sleep_for(milliseconds(20));
      continue;
    }
    std::filesystem::remove(directory / "box-closed.txt");
    std::vector<std::string> lines{"title " + utf8Of(textOf(box))};
    for (HWND child : childrenOf(box)) lines.push_back("child " + utf8Of(textOf(child)));
    publish(directory / "box.txt", lines);
    while (!gDone && IsWindow(box) && IsWindowVisible(box))
      std::this_thread::sleep_for(milliseconds(20));
    std::filesystem::remove(directory / "box.txt");
    publish(directory / "box-closed.txt", {"closed"});
  }
}

// Waits for the library's window and writes what Windows says of it.
void watch(HWND owner, const std::filesystem::path& directory,
           const resources::WindowDefinition& definition) {
  const std::wstring windowClass =
      L"Zorvanel" + std::wstring(definition.name.begin(), definition.name.end());
  using namespace std::chrono;
  // The watcher reads places in the window's own pixels, whatever its dpi.
  setAwareness(kPerMonitor);
  const auto deadline = steady_clock::now() + seconds(60);
  HWND window = nullptr;
  while (!gDone && steady_clock::now() < deadline) {
    window = FindWindowW(windowClass.c_str(), nullptr);
    if (window != nullptr && IsWindowVisible(window)) break;
    window = nullptr;
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (window == nullptr) return;
  RECT frame;
  GetWindowRect(window, &frame);
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const auto style = static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  std::vector<std::string> lines{
      "caption " + utf8Of(textOf(window)),
      "owned " + std::to_string(GetWindow(window, GW_OWNER) == owner ? 1 : 0),
      "owner-enabled " + std::to_string(IsWindowEnabled(owner) ? 1 : 0),
      "topmost " + std::to_string((exStyle & WS_EX_TOPMOST) != 0 ? 1 : 0),
      "sizable " + std::to_string((style & WS_THICKFRAME) != 0 ? 1 : 0),
      "minmax " + std::to_string((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 ? 1 : 0),
      "sysmenu " + std::to_string((style & WS_SYSMENU) != 0 ? 1 : 0),
      "screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + ' ' +
          std::to_string(GetSystemMetrics(SM_CYSCREEN)),
      "frame " + std::to_string(frame.left) + ' ' + std::to_string(frame.top) + ' ' +
          std::to_string(frame.right - frame.left) + ' ' + std::to_string(frame.bottom - frame.top),
      "client " + std::to_string(origin.x) + ' ' + std::to_string(origin.y) + ' ' +
          std::to_string(client.right) + ' ' + std::to_string(client.bottom),
      "dpi " + std::to_string(dpiOf(window))};
  const std::vector<HWND> children = childrenOf(window);
  for (HWND child : children) lines.push_back("child " + utf8Of(textOf(child)));
  for (HWND child : children)
    if (std::string line = controlLine(window, child, definition); !line.empty())
      lines.push_back(std::move(line));
  for (std::string& line : definedLines(definition)) lines.push_back(std::move(line));
  publish(directory / "window.txt", lines);
  watchMessageBoxes(window, directory, definition);
}

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeOwner() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ownerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZorvanelLiveHost";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, wc.lpszClassName, L"Zorvanel live host", WS_OVERLAPPEDWINDOW, 0,
                               0, 160, 90, nullptr, nullptr, wc.hInstance, nullptr);
  if (owner != nullptr) ShowWindow(owner, SW_SHOWNOACTIVATE);
  return owner;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zorvanel-live-host LANGUAGE time|phasor OUTDIR\n");
    return 2;
  }
  const auto language = static_cast<std::uint16_t>(std::stoi(argv[1]));
  const bool timeDomain = std::string(argv[2]) == "time";
  const std::filesystem::path directory = argv[3];
  std::filesystem::create_directories(directory);
  for (const char* name :
       {"window.txt", "box.txt", "box-closed.txt", "result.txt", "zone.bin", "fields.txt"})
    std::filesystem::remove(directory / name);
  try {
    testhost::HostSession host(language);
    HWND owner = makeOwner();
    if (owner == nullptr) {
      std::fprintf(stderr, "zorvanel-live-host: cannot create the application window\n");
      return 1;
    }
    testhost::HostArrayBuffer<AComposant> components(1);
    testhost::HostArrayBuffer<double> parameters(31);
    parameters[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0;
    TZonePar zone{};
    std::thread watcher(
        watch, owner, directory,
        std::cref(timeDomain ? resources::editorWindow() : resources::dialogWindow()));
    // The host declares itself unaware of dpi, as an older program does (Wine's default is
    // per-monitor): the library's windows are per-monitor aware all the same, and the
    // host's setting is the same after.
    setAwareness(kUnaware);
    const int awarenessBefore = threadAwareness();
    const bool validated =
        host.api.MakeCompo(owner, 0, components.variable(), host.libraries.variable(),
                           parameters.variable(), &zone, language) != 0;
    gDone = true;
    watcher.join();
    std::ofstream(directory / "zone.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(&zone), sizeof zone);
    // Written last: its presence says everything else is there.
    publish(
        directory / "result.txt",
        {"validated " + std::to_string(validated ? 1 : 0),
         "owner-enabled " + std::to_string(IsWindowEnabled(owner) ? 1 : 0),
         "values " + std::to_string(zone.Ipt),
         "awareness " + std::to_string(awarenessBefore) + ' ' + std::to_string(threadAwareness())});
    DestroyWindow(owner);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvanel-live-host: %s\n", e.what());
    return 1;
  }
}
