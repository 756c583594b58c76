// A Win64 host for the tests in a real window (live_test.sh): it places one source
// through MakeCompo with a real top-level application window as the owner, so that the
// library's display opens its window for real input.
//
//   zorvanel-live-host LANGUAGE time|phasor OUTDIR
//
// While the library's window is shown a watcher thread writes OUTDIR/window.txt (then
// renames it into place, so that a reader never sees half of it): the window's placement
// and styles as Windows has them, then the text of every child window, one a line. When
// MakeCompo returns, OUTDIR/result.txt says whether the source was validated and whether
// the owner was enabled again, and OUTDIR/zone.bin holds the zone.
// With ZORVANEL_UI_SCRIPT set the library's script display runs instead and no window
// appears: the same host then gives the results a script reaches.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testhost/test_host.hpp"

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

BOOL CALLBACK listChild(HWND child, LPARAM lines) {
  auto& out = *reinterpret_cast<std::vector<std::string>*>(lines);
  if (GetParent(child) == GetAncestor(child, GA_ROOT)) out.push_back(utf8Of(textOf(child)));
  return TRUE;
}

// Waits for the library's window and writes what Windows says of it.
void watch(HWND owner, const std::filesystem::path& directory, const wchar_t* windowClass) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(60);
  HWND window = nullptr;
  while (!gDone && steady_clock::now() < deadline) {
    window = FindWindowW(windowClass, nullptr);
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
  std::vector<std::string> children;
  EnumChildWindows(window, listChild, reinterpret_cast<LPARAM>(&children));
  const std::filesystem::path part = directory / "window.txt.part";
  {
    std::ofstream out(part, std::ios::binary);
    out << "caption " << utf8Of(textOf(window)) << '\n'
        << "owned " << (GetWindow(window, GW_OWNER) == owner ? 1 : 0) << '\n'
        << "owner-enabled " << (IsWindowEnabled(owner) ? 1 : 0) << '\n'
        << "topmost " << ((exStyle & WS_EX_TOPMOST) != 0 ? 1 : 0) << '\n'
        << "sizable " << ((style & WS_THICKFRAME) != 0 ? 1 : 0) << '\n'
        << "minmax " << ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 ? 1 : 0) << '\n'
        << "sysmenu " << ((style & WS_SYSMENU) != 0 ? 1 : 0) << '\n'
        << "screen " << GetSystemMetrics(SM_CXSCREEN) << ' ' << GetSystemMetrics(SM_CYSCREEN)
        << '\n'
        << "frame " << frame.left << ' ' << frame.top << ' ' << frame.right - frame.left << ' '
        << frame.bottom - frame.top << '\n'
        << "client " << origin.x << ' ' << origin.y << ' ' << client.right << ' ' << client.bottom
        << '\n';
    for (const std::string& child : children) out << "child " << child << '\n';
  }
  std::filesystem::rename(part, directory / "window.txt");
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
  for (const char* name : {"window.txt", "result.txt", "zone.bin"})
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
    std::thread watcher(watch, owner, directory,
                        timeDomain ? L"ZorvanelTFenCouElec" : L"ZorvanelTFenTpsElec");
    const bool validated =
        host.api.MakeCompo(owner, 0, components.variable(), host.libraries.variable(),
                           parameters.variable(), &zone, language) != 0;
    gDone = true;
    watcher.join();
    std::ofstream(directory / "zone.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(&zone), sizeof zone);
    // Written last and renamed into place: its presence says everything else is there.
    std::ofstream(directory / "result.txt.part", std::ios::binary)
        << "validated " << (validated ? 1 : 0) << '\n'
        << "owner-enabled " << (IsWindowEnabled(owner) ? 1 : 0) << '\n';
    std::filesystem::rename(directory / "result.txt.part", directory / "result.txt");
    DestroyWindow(owner);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvanel-live-host: %s\n", e.what());
    return 1;
  }
}
