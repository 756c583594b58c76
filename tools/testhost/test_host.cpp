/*
 * Plays the host's side for the tests: it loads the modules, looks up their exports by name, fills
 * the records they read and receives the messages they send. HostSession joins these parts,
 * resolving the exports from the loaded module, filling the library table and then passing the
 * window and the table to PElectro. Messages reach HostWindow::receive through a window procedure
 * on Windows and through a function pointer in the endpoint elsewhere, so recording and replying
 * are the same on both.
 */
#include "testhost/test_host.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/unicode.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zorvanel::testhost {

std::filesystem::path moduleDirectory() {
  // An unset variable and an empty one both fall back to the current directory.
  if (const char* directory = std::getenv("ZORVANEL_MODULE_DIR"); directory && *directory) {
#if defined(_WIN32)
    // Under Wine the build tree's POSIX path lives on drive Z:.
    if (directory[0] == '/') return std::filesystem::path(std::string("Z:") + directory);
#endif
    return directory;
  }
  return std::filesystem::current_path();
}

std::string moduleFileName(std::string_view baseName) {
#if defined(_WIN32)
  return std::string(baseName) + ".dll";
#else
  return std::string(baseName) + ".so";
#endif
}

// ---- Modules ------------------------------------------------------------------------

LoadedModule::LoadedModule(const std::filesystem::path& path) {
#if defined(_WIN32)
  handle_ = reinterpret_cast<std::uintptr_t>(LoadLibraryW(path.wstring().c_str()));
#else
  // RTLD_NOW makes an unresolved function fail here rather than at its first call, and RTLD_LOCAL
  // keeps one module's symbols from resolving another's.
  handle_ = reinterpret_cast<std::uintptr_t>(dlopen(path.string().c_str(), RTLD_NOW | RTLD_LOCAL));
#endif
  // Throwing here skips the destructor, so a null handle is never released.
  if (handle_ == 0) throw std::runtime_error("cannot load " + path.string());
}

LoadedModule::~LoadedModule() {
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  dlclose(reinterpret_cast<void*>(handle_));
#endif
}

void* LoadedModule::symbol(const char* name) const noexcept {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
  return dlsym(reinterpret_cast<void*>(handle_), name);
#endif
}

namespace {
template <class Function>
Function optionalExport(const LoadedModule& module, const char* name) {
  // A missing export gives a null pointer instead of an error, so a caller has to test an entry
  // before using it.
  return reinterpret_cast<Function>(module.symbol(name));
}
}  // namespace

ZorvanelExports::ZorvanelExports(const LoadedModule& module) {
// An entry EXPORT_ENTRY(PElectro) becomes an assignment to the member PElectro, looked up as
// "PElectro" and typed from the function's own declaration.
#define EXPORT_ENTRY(name) name = optionalExport<decltype(&::name)>(module, #name);
#include "exports/Zorvanel_lookups.inc"
#undef EXPORT_ENTRY
}

// ---- Records ------------------------------------------------------------------------

void setLibraryEntry(TabLibDll& entry, std::string_view name, std::uintptr_t handle,
                     std::uint16_t operat) {
  // Clearing the whole field first leaves no tail of a longer earlier name. A name that fills the
  // field ends without a terminator, and a longer one is cut.
  std::fill(std::begin(entry.Name), std::end(entry.Name), u'\0');
  const std::size_t length = std::min(name.size(), std::size(entry.Name));
  for (std::size_t i = 0; i < length; ++i) entry.Name[i] = static_cast<char16_t>(name[i]);
  entry.Handle = handle;
  entry.Operat = operat;
}

void linkZone(AComposant& component, TZonePar& zone) {
  // Only the address is stored, so the zone must outlive every use of the component.
  component.RPtr = reinterpret_cast<std::uintptr_t>(&zone);
  component.RLgPtr = sizeof(TZonePar);
  component.RNbBorn = 2;
}

// ---- Host window --------------------------------------------------------------------

std::intptr_t HostWindow::receive(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
  Message message{id, wParam, lParam, {}};
  // The text is copied on arrival because the next loan clears the buffer. The bound keeps the
  // read out of the canary units when no terminator was written.
  if (id == ZV_MSG_SHOW_ERROR) message.shownText = textAt(lent_.data(), kLentUnits);
  messages_.push_back(message);
  // The message is already recorded when the callback runs, and the callback finishes before the
  // reply is made.
  if (onMessage) onMessage(messages_.back());
  if (id == ZV_MSG_LEND_BUFFER && lendsBuffer_) {
    // Only the lent part is cleared; the canary units behind it must keep their value for
    // canaryIntact.
    std::fill(lent_.begin(), lent_.begin() + kLentUnits, u'\0');
    return reinterpret_cast<std::intptr_t>(lent_.data());
  }
  return 0;
}

bool HostWindow::canaryIntact() const noexcept {
  return std::all_of(lent_.begin() + kLentUnits, lent_.end(),
                     [](char16_t unit) { return unit == kCanary; });
}

#if defined(_WIN32)
namespace {
LRESULT CALLBACK hostWindowProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
  // The owner is null until the constructor has stored it, so messages sent during window creation
  // take the default path, as do system messages below WM_USER.
  auto* owner = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner != nullptr && id >= WM_USER) return owner->receive(id, wParam, lParam);
  return DefWindowProcW(window, id, wParam, lParam);
}

const wchar_t* hostWindowClass() {
  // The static initialiser registers the class once per process, however many windows are created.
  static const wchar_t* name = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZorvanelTestHostWindow";
    RegisterClassW(&windowClass);
    return windowClass.lpszClassName;
  }();
  return name;
}
}  // namespace

HostWindow::HostWindow() : lent_(kLentUnits + kCanaryUnits, kCanary) {
  endpoint_.owner = this;
  // Message-only: needs no display (Wine without X creates these too).
  HWND window = CreateWindowExW(0, hostWindowClass(), L"host", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) throw std::runtime_error("cannot create the host window");
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  native_ = window;
}

HostWindow::~HostWindow() {
  DestroyWindow(static_cast<HWND>(native_));
}

ZvWindow HostWindow::handle() const noexcept {
  return native_;
}

bool HostWindow::post(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
  // Posting only queues the message; receive sees it once the window's thread dispatches it.
  return PostMessageW(static_cast<HWND>(native_), id, wParam, lParam) != FALSE;
}
#else
HostWindow::HostWindow() : lent_(kLentUnits + kCanaryUnits, kCanary) {
  // The endpoint keeps a raw pointer to this object, which must therefore stay at the same address
  // while the handle is in use.
  endpoint_.owner = this;
  // The lambda captures nothing, so it converts to a plain function pointer and finds its window
  // through self, which must be the address of an Endpoint.
  endpoint_.header.send = [](void* self, std::uint32_t id, std::uintptr_t wParam,
                             std::intptr_t lParam) -> std::intptr_t {
    return static_cast<Endpoint*>(self)->owner->receive(id, wParam, lParam);
  };
}

HostWindow::~HostWindow() = default;

ZvWindow HostWindow::handle() const noexcept {
  return const_cast<ZvPosixWindow*>(&endpoint_.header);
}

bool HostWindow::post(std::uint32_t, std::uintptr_t, std::intptr_t) {
  // There is no message queue on this side, so the result tells the caller that nothing was
  // posted.
  return false;
}
#endif

// ---- A host with both modules ------------------------------------------------------

HostSession::HostSession(std::uint16_t language, const std::filesystem::path& directory)
    : zorvanel(directory / moduleFileName("Zorvanel")),
      bexlumar(directory / moduleFileName("Bexlumar")),
      api(zorvanel),
      libraries(3) {
  setLibraryEntry(libraries[0], "zorvanel.dll", zorvanel.handle());
  setLibraryEntry(libraries[1], "bexlumar.dll", bexlumar.handle());
  // Only this export is checked, because it is called right here.
  if (api.PElectro == nullptr) throw std::runtime_error("missing export PElectro");
  api.PElectro(window.handle(), window.handle(), language, libraries.variable());
}

// ---- Texts --------------------------------------------------------------------------

std::u16string utf16(std::string_view ascii) {
  // Each char becomes one UTF-16 unit, which is correct for ASCII input only.
  return {ascii.begin(), ascii.end()};
}

// Stops at the first null or at capacity: with capacity 4, the units a, b, null, x give "ab", and
// four non-null units give all four.
std::u16string textAt(const char16_t* units, std::size_t capacity) {
  std::size_t length = 0;
  while (length < capacity && units[length] != u'\0') ++length;
  return {units, length};
}

std::string utf8(std::u16string_view text) {
  return platform::toUtf8(text);
}

}  // namespace zorvanel::testhost
