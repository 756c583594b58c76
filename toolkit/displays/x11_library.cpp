#include "toolkit/displays/x11_library.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace zorvanel::toolkit {

const XlibLibrary& xlib() {
  static const XlibLibrary library = [] {
    XlibLibrary functions;
    void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return functions;
    bool all = true;
#define ZV_XLIB_LOAD(name)                                                           \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(handle, #name)); \
  all = all && functions.name != nullptr;
    ZV_XLIB_FUNCTIONS(ZV_XLIB_LOAD)
#undef ZV_XLIB_LOAD
    functions.XSetIOErrorExitHandler = reinterpret_cast<decltype(functions.XSetIOErrorExitHandler)>(
        dlsym(handle, "XSetIOErrorExitHandler"));
    functions.loaded = all;
    return functions;
  }();
  return library;
}

namespace {

int ignoreError(::Display*, XErrorEvent*) {
  return 0;
}

// Ours, and the I/O error handler in place when the innermost scope began. All of it is
// used on the thread that runs our windows, under the library lock.
// A plain array, never destroyed, rather than a vector: the process's display may close its
// connection while the module's statics are being destroyed, after a vector here would
// be gone. A process holds one connection at a time; the room for more is a margin.
struct Connections {
  std::array<::Display*, 8> at{};
  std::size_t count = 0;
  [[nodiscard]] ::Display** end() { return at.data() + count; }
};
constinit Connections gOurs;
XIOErrorHandler gOuterIoHandler = nullptr;

int ioError(::Display* connection) {
  if (std::find(gOurs.at.data(), gOurs.end(), connection) != gOurs.end()) return 0;
  return gOuterIoHandler != nullptr ? gOuterIoHandler(connection) : 0;
}

}  // namespace

void registerConnection(::Display* connection) {
  if (gOurs.count < gOurs.at.size()) gOurs.at[gOurs.count++] = connection;
}

void forgetConnection(::Display* connection) {
  ::Display** last = std::remove(gOurs.at.data(), gOurs.end(), connection);
  gOurs.count = static_cast<std::size_t>(last - gOurs.at.data());
}

ErrorHandlerScope::ErrorHandlerScope() : previous_(xlib().XSetErrorHandler(ignoreError)) {
  if (xlib().XSetIOErrorExitHandler == nullptr) return;
  io_ = true;
  previousIo_ = xlib().XSetIOErrorHandler(ioError);
  if (previousIo_ != ioError) gOuterIoHandler = previousIo_;
}

ErrorHandlerScope::~ErrorHandlerScope() {
  xlib().XSetErrorHandler(previous_);
  if (io_) xlib().XSetIOErrorHandler(previousIo_);
}

}  // namespace zorvanel::toolkit
