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
  X(XSetIOErrorHandler)      \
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

// Xlib's error handlers belong to the whole process, the host's Xlib use included: ours are
// in place only while our windows handle their events, and the host's come back after.
// The protocol error handler drops the error (a window gone under us must not end the
// host, as Xlib's default handler does). Where libX11 has XSetIOErrorExitHandler, the I/O
// error handler returns for a connection of ours (registered below), so that its exit
// handler runs instead of the process ending; another connection's break goes to the
// handler that was in place.
class ErrorHandlerScope {
 public:
  ErrorHandlerScope();
  ~ErrorHandlerScope();
  ErrorHandlerScope(const ErrorHandlerScope&) = delete;
  ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

 private:
  XErrorHandler previous_;
  XIOErrorHandler previousIo_ = nullptr;
  bool io_ = false;
};

// The connections of the display (one a DISPLAY it opened).
void registerConnection(::Display* connection);
void forgetConnection(::Display* connection);

}  // namespace zorvanel::toolkit
