#include "toolkit/displays/x11_library.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <array>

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
// used on the thread that runs our windows, under the library lock. Plain storage, with
// nothing to destroy: a display may be destroyed at exit after any static of this file.
// The display opens one connection at a time; a few places leave room for a replaced one.
std::array<::Display*, 4> gConnections{};
XIOErrorHandler gOuterIoHandler = nullptr;

int ioError(::Display* connection) {
  if (std::find(gConnections.begin(), gConnections.end(), connection) != gConnections.end())
    return 0;
  return gOuterIoHandler != nullptr ? gOuterIoHandler(connection) : 0;
}

}  // namespace

void registerConnection(::Display* connection) {
  const auto free = std::find(gConnections.begin(), gConnections.end(), nullptr);
  if (free != gConnections.end()) *free = connection;
}

void forgetConnection(::Display* connection) {
  std::replace(gConnections.begin(), gConnections.end(), connection,
               static_cast<::Display*>(nullptr));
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
