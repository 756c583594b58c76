// What the live tests share: a shell command's output, and the X11 display's redraw
// handshake (a number written into the window's _ZORVANEL_SYNC property comes back in
// _ZORVANEL_SYNCED once every input sent before it has been handled and the window redrawn).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

// After the standard headers: Xlib defines macros (None, Bool, Status).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zorvanel::live {

// A shell command's standard output, and whether it exited with 0.
struct Output {
  bool ok = false;
  std::string text;
};

inline Output shell(const std::string& command) {
  Output out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    out.text.append(buffer, n);
  out.ok = pclose(pipe) == 0;
  return out;
}

// Sends `value` and waits, up to `patience`, for the window to answer it.
inline bool syncWindow(::Display* x, ::Window window, long value,
                       std::chrono::steady_clock::duration patience) {
  const Atom ask = XInternAtom(x, "_ZORVANEL_SYNC", False);
  const Atom answer = XInternAtom(x, "_ZORVANEL_SYNCED", False);
  XChangeProperty(x, window, ask, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XFlush(x);
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long seen = 0;
    if (XGetWindowProperty(x, window, answer, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
      if (count == 1) seen = *reinterpret_cast<long*>(data);
      XFree(data);
    }
    if (seen == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace zorvanel::live
