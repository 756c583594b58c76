// The X11 display's insides, shared by its sources: x11_display.cpp (the windows, the event
// loop, the connection), x11_drawing.cpp (what a window shows beyond the form's picture)
// and x11_input.cpp (X events turned into the toolkit's events).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "toolkit/display.hpp"
#include "toolkit/displays/window_cairo.hpp"
#include "toolkit/form.hpp"

// After our own headers: Xlib defines macros (None, Bool, Status) that must not reach them.
#include "toolkit/displays/x11_library.hpp"

namespace zorvanel::toolkit {

class X11Display final : public Display {
 public:
  X11Display(::Display* connection, std::string name, std::ostream& errors);
  ~X11Display() override;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  [[nodiscard]] std::string_view name() const override { return "x11"; }
  void runModal(Form& form) override;
  void messageBox(Form* owner, std::u16string_view title, std::u16string_view text) override;
  void processMessages() override;
  void cursorChanged(Cursor shape) override;

 private:
  // A window on the screen: a form's, or a message box (form null).
  struct Shown {
    Form* form = nullptr;
    ::Window window = 0;
    CairoSurface surface;
    int width = 0;
    int height = 0;
    std::string pressed;          // the control the left button went down on
    Dial* dragged = nullptr;      // the dial following the pointer
    ComboBox* dropped = nullptr;  // the drop-down list shown open
    std::u16string boxText;       // a message box's text
    bool dismissed = false;
  };

  // Creates the window of `shown` centred on the screen and takes it down on every way out.
  class Opened {
   public:
    Opened(X11Display& display, Shown& shown, std::u16string_view caption,
           std::string_view className, Colour background)
        : display_(display), shown_(shown) {
      display.open(shown, caption, className, background);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() { display_.close(shown_); }

   private:
    X11Display& display_;
    Shown& shown_;
  };

  struct Atoms {
    Atom protocols, deleteWindow, utf8, netName, pid, type, dialogType, state, modal, above, sync,
        synced, fields, clipboard, paste;
  };

  // ---- The windows and the loop (x11_display.cpp) ----------------------------------
  void open(Shown& s, std::u16string_view caption, std::string_view className, Colour background);
  void close(Shown& s);
  template <class T>
  void setProperty(::Window window, Atom property, Atom type, int format, const T* data,
                   std::size_t count) {
    xlib().XChangeProperty(x_, window, property, type, format, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(data), static_cast<int>(count));
  }
  void showCursor(const Shown& s, Cursor shape);
  // The modal loop: events (of every window shown, the ones below taking no input) and
  // the thread's own messages, until `done` or the connection is lost.
  template <class Done>
  void runUntil(Done done) {
    while (!done() && !lost_) {
      if (waitForEvent()) next();
      platform::processPendingMessages();
    }
  }
  // True once an event is queued; false after a while without one or with the
  // connection lost.
  bool waitForEvent();
  void next();
  void answerSync(Shown& s);
  // For tests: the focused control, and every edit of the form with its caret, selection,
  // character boundaries and text, in the window's _ZORVANEL_FIELDS property.
  void publishFields(Shown& s);
  // The connection broke (the server died): every window counts as closed by its close
  // box from now on, and the host goes on.
  static void connectionLost(::Display* connection, void* self);
  // The display's scale (display_scale.hpp): GDK_SCALE where set, else Xft.dpi of the X
  // resources over 96, rounded to a whole number so that pictures stay sharp.
  int readScale();
  // The layout's position of a pointer event's device pixels.
  void toLayout(XEvent& event) const;
  // False, with a line on the error stream, when the connection is gone.
  bool connected(std::string_view what);

  // ---- Drawing (x11_drawing.cpp) ---------------------------------------------------
  void redraw(Shown& s);
  static Box listBox(const ComboBox& list, int windowHeight);
  static void drawDropDown(cairo_t* cr, const ComboBox& list, int windowHeight);
  static std::vector<std::string> boxLines(const std::u16string& text);
  static Box okButton(const Shown& s) { return {s.width / 2 - 37, s.height - 36, 75, 25}; }
  static CairoSurface renderBox(const Shown& s, int scale);
  static void sizeBox(Shown& s);

  // ---- Input (x11_input.cpp) -------------------------------------------------------
  bool boxInput(Shown& s, const XEvent& event);
  [[nodiscard]] bool isCloseBox(const XEvent& event) const;
  std::pair<KeySym, std::string> keyOf(const XEvent& event);
  // Hands one event to the form; a refused key beeps.
  void deliver(Shown& s, const Event& event);
  // Turns one X event into the form's events; true when the window is to be redrawn.
  bool formInput(Shown& s, const XEvent& event);
  bool pointerMoved(Shown& s, const XMotionEvent& motion);
  bool buttonPress(Shown& s, const XButtonEvent& button);
  bool buttonRelease(Shown& s, const XButtonEvent& button);
  bool listClick(Shown& s, const XButtonEvent& button);
  bool keyPress(Shown& s, const XEvent& event);
  bool openListKey(Shown& s, KeySym key);
  void askPaste(Shown& s, ::Time time);
  bool pasted(Shown& s, const XSelectionEvent& selection);

  ::Display* x_;
  std::string name_;  // the DISPLAY it was opened for
  std::ostream& errors_;
  int screen_ = 0;
  Atoms atoms_{};
  ::Cursor hand_ = 0;
  std::vector<Shown*> stack_;  // the windows shown, the innermost last
  bool lost_ = false;          // the connection broke
  int scale_ = 1;              // device pixels a layout pixel
};

}  // namespace zorvanel::toolkit
