#include "toolkit/displays/x11_library.hpp"

#include <dlfcn.h>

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

}  // namespace

ErrorHandlerScope::ErrorHandlerScope() : previous_(xlib().XSetErrorHandler(ignoreError)) {}

ErrorHandlerScope::~ErrorHandlerScope() {
  xlib().XSetErrorHandler(previous_);
}

}  // namespace zorvanel::toolkit
