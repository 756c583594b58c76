// libX11 for the X11 display, loaded at run time and never linked into the module: a host
// without it still loads the library.
#pragma once

// Xlib's macros (None, Bool, Status) stay inside the X11 display's own sources.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorvanel::toolkit {

#define ZV_XLIB_FUNCTIONS(X) \
  X(XBell)                   \
  X(XChangeProperty)         \
  X(XCloseDisplay)           \
  X(XConnectionNumber)       \
  X(XConvertSelection)       \
  X(XCreateFontCursor)       \
  X(XCreateSimpleWindow)     \
  X(XDefaultScreen)          \
  X(XDefaultVisual)          \
  X(XDefineCursor)           \
  X(XDeleteProperty)         \
  X(XDestroyWindow)          \
  X(XDisplayHeight)          \
  X(XDisplayWidth)           \
  X(XFlush)                  \
  X(XFree)                   \
  X(XFreeCursor)             \
  X(XGetDefault)             \
  X(XGetWindowProperty)      \
  X(XInternAtom)             \
  X(XLookupString)           \
  X(XMapRaised)              \
  X(XNextEvent)              \
  X(XOpenDisplay)            \
  X(XPending)                \
  X(XRootWindow)             \
  X(XSelectInput)            \
  X(XSetErrorHandler)        \
  X(XSetInputFocus)          \
  X(XSetWMNormalHints)       \
  X(XSetWMProtocols)         \
  X(XUndefineCursor)

struct XlibLibrary {
#define ZV_XLIB_MEMBER(name) decltype(&::name) name = nullptr;
  ZV_XLIB_FUNCTIONS(ZV_XLIB_MEMBER)
#undef ZV_XLIB_MEMBER
  // Since libX11 1.7 only: what runs instead of ending the process when the connection
  // breaks. Null in an older libX11.
  decltype(&::XSetIOErrorExitHandler) XSetIOErrorExitHandler = nullptr;
  bool loaded = false;  // every function of the list was found
};

// libX11, loaded once and kept (it registers state for the life of the process).
const XlibLibrary& xlib();

// Xlib's protocol error handler belongs to the whole process, the host's Xlib use
// included: ours (which drops the error: a window gone under us must not end the host, as
// Xlib's default handler does) is in place only while our windows handle their events, and
// the host's comes back after.
class ErrorHandlerScope {
 public:
  ErrorHandlerScope();
  ~ErrorHandlerScope();
  ErrorHandlerScope(const ErrorHandlerScope&) = delete;
  ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

 private:
  XErrorHandler previous_;
};

}  // namespace zorvanel::toolkit
