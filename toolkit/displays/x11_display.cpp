/*
 * Shows forms and message boxes as X11 windows and turns the X server's events into the events a
 * form handles. makeX11Display checks that both run-time libraries are there and opens the
 * connection; the X11Display it returns calls through their function pointers without testing them
 * again. Each modal call opens a window, puts it on a shared stack and runs a loop that takes one
 * X event at a time, finds its window in the stack and draws or handles input. A form's handler
 * may open another window, which runs a loop of its own inside the first. Drawing goes to an image
 * first, which is then copied to the window whole.
 */
#include "toolkit/displays/x11_display.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "platform/unicode.hpp"
#include "toolkit/dial_geometry.hpp"
#include "toolkit/displays/window_cairo.hpp"
#include "toolkit/form.hpp"

// After our own headers: Xlib defines macros (None, Bool, Status) that must not reach them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace zorvanel::toolkit {

namespace {

// The one list of Xlib functions used here: it produces both the pointer members and the code that
// loads them. A function called through xlib() has to be in it.
#define ZV_XLIB_FUNCTIONS(X) \
  X(XChangeProperty)         \
  X(XCloseDisplay)           \
  X(XCreateFontCursor)       \
  X(XCreateSimpleWindow)     \
  X(XDefaultScreen)          \
  X(XDefaultVisual)          \
  X(XDefineCursor)           \
  X(XDestroyWindow)          \
  X(XDisplayHeight)          \
  X(XDisplayWidth)           \
  X(XFlush)                  \
  X(XFree)                   \
  X(XFreeCursor)             \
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

// Each member takes its type from Xlib's header through decltype, which needs no link against
// libX11. The pointers stay null until xlib() fills them.
struct XlibLibrary {
#define ZV_XLIB_MEMBER(name) decltype(&::name) name = nullptr;
  ZV_XLIB_FUNCTIONS(ZV_XLIB_MEMBER)
#undef ZV_XLIB_MEMBER
  bool loaded = false;
};

// libX11, loaded once and kept (it registers state for the life of the process).
const XlibLibrary& xlib() {
  // A function-local static is initialised once, even when several threads make the first call.
  static const XlibLibrary library = [] {
    XlibLibrary functions;
    void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return functions;
    bool all = true;
// The macro turns the name into the string dlsym looks up, so XFlush is sought as "XFlush". One
// missing function leaves `loaded` false for the whole library.
#define ZV_XLIB_LOAD(name)                                                           \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(handle, #name)); \
  all = all && functions.name != nullptr;
    ZV_XLIB_FUNCTIONS(ZV_XLIB_LOAD)
#undef ZV_XLIB_LOAD
    functions.loaded = all;
    return functions;
  }();
  return library;
}

// A protocol error (a window gone under us) must not end the host, as Xlib's default
// handler does: it is dropped, the next event goes on.
int ignoreError(::Display*, XErrorEvent*) {
  // Xlib ignores the value returned by an error handler; returning at all is what keeps the
  // process alive.
  return 0;
}

// Xlib's error handler belongs to the whole process, the host's Xlib use included: ours is
// in place only while our windows handle their events, and the host's comes back after.
class ErrorHandlerScope {
 public:
  // Scopes nest with the modal windows: an inner one saves ignoreError as the previous handler and
  // puts it back, and the outermost one restores the host's. This works only while they end in the
  // reverse order of their start, as locals do. libX11 must be loaded by then.
  ErrorHandlerScope() : previous_(xlib().XSetErrorHandler(ignoreError)) {}
  ~ErrorHandlerScope() { xlib().XSetErrorHandler(previous_); }
  ErrorHandlerScope(const ErrorHandlerScope&) = delete;
  ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

 private:
  XErrorHandler previous_;
};

// Drawing, the list's height and the finding of a clicked item all use this value, so they must
// keep sharing it.
constexpr int kListRow = 16;  // height of one item of an open drop-down list
constexpr int kWheelUp = 4;   // X's wheel buttons
constexpr int kWheelDown = 5;
constexpr Colour kHighlight = rgb(0, 120, 215);

// The dial position the pointer at (x, y) points at from the centre of a dial in `box`.
int dialPosition(const Box& box, int x, int y) {
  // Dividing by 2.0 keeps the half pixel of an odd size: a dial at x = 10 and 25 wide has its
  // centre at 22.5.
  return dialPositionAt(x - (box.x + box.width / 2.0), y - (box.y + box.height / 2.0));
}

class X11Display final : public Display {
 public:
  // Takes over the open connection, which the destructor closes.
  explicit X11Display(::Display* connection) : x_(connection) {
    const XlibLibrary& x = xlib();
    const ErrorHandlerScope errors;
    screen_ = x.XDefaultScreen(x_);
    const std::pair<Atom*, const char*> names[] = {
        {&atoms_.protocols, "WM_PROTOCOLS"},
        {&atoms_.deleteWindow, "WM_DELETE_WINDOW"},
        {&atoms_.utf8, "UTF8_STRING"},
        {&atoms_.netName, "_NET_WM_NAME"},
        {&atoms_.pid, "_NET_WM_PID"},
        {&atoms_.type, "_NET_WM_WINDOW_TYPE"},
        {&atoms_.dialogType, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&atoms_.state, "_NET_WM_STATE"},
        {&atoms_.modal, "_NET_WM_STATE_MODAL"},
        {&atoms_.above, "_NET_WM_STATE_ABOVE"},
        {&atoms_.sync, "_ZORVANEL_SYNC"},
        {&atoms_.synced, "_ZORVANEL_SYNCED"},
    };
    // The last argument, 0, has the server create an atom that does not exist yet, so none of the
    // names has to be known beforehand.
    for (const auto& [atom, name] : names) *atom = x.XInternAtom(x_, name, 0);
    hand_ = x.XCreateFontCursor(x_, XC_hand2);
  }
  // The cursor belongs to the connection, so it is freed while the connection is still open.
  ~X11Display() override {
    xlib().XFreeCursor(x_, hand_);
    xlib().XCloseDisplay(x_);
  }

  [[nodiscard]] std::string_view name() const override { return "x11"; }

  // Returns only once the form is closed. `shown` lives in this frame and is declared before
  // `opened`, so the window is taken down before the state it refers to goes away.
  void runModal(Form& form) override {
    const ErrorHandlerScope errors;
    Shown shown;
    shown.form = &form;
    shown.width = form.clientWidth;
    shown.height = form.clientHeight;
    Opened opened(*this, shown, form.caption, form.className, form.colour);
    runUntil([&] { return form.closed(); });
  }

  void messageBox(Form*, std::u16string_view title, std::u16string_view text) override {
    const ErrorHandlerScope errors;
    Shown shown;
    shown.boxText = std::u16string(text);
    shown.width = 200;
    shown.height = 96;
    {
      // Wide enough for the text's longest line.
      CairoSurface probe(cairo().image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
      const CairoContext cr = windowContext(probe.get());
      for (const std::string& line : boxLines(shown.boxText))
        shown.width = std::max(shown.width, static_cast<int>(textWidth(cr.get(), line)) + 48);
      // 24 pixels a line, and 64 for the margins and the button: one line gives 88, raised to 96,
      // and two lines give 112.
      shown.height = std::max(96, 24 * static_cast<int>(boxLines(shown.boxText).size()) + 64);
    }
    Opened opened(*this, shown, title, "TMessageForm", kButtonFace);
    runUntil([&] { return shown.dismissed; });
  }

  // Handles what has already arrived without waiting: XPending is asked first because XNextEvent
  // would block on an empty queue. The inner block puts the previous error handler back before the
  // base class runs.
  void processMessages() override {
    {
      const ErrorHandlerScope errors;
      while (xlib().XPending(x_) > 0) next();
    }
    Display::processMessages();
  }

  void cursorChanged(Cursor shape) override {
    for (Shown* s : stack_) showCursor(*s, shape);
    xlib().XFlush(x_);
  }

 private:
  // A window on the screen: a form's, or a message box (form null).
  struct Shown {
    // Null for a message box; next() and redraw() choose between the two kinds of window by this.
    Form* form = nullptr;
    ::Window window = 0;
    CairoSurface surface;
    int width = 0;
    int height = 0;
    std::string pressed;          // the control the left button went down on
    Dial* dragged = nullptr;      // the dial following the pointer
    ComboBox* dropped = nullptr;  // the drop-down list shown open
    // The edit that `typed` belongs to. It is only compared with other addresses, never followed.
    const Control* typingIn = nullptr;
    std::optional<std::u16string> typed;  // what was typed since the edit took the focus
    std::u16string boxText;               // a message box's text
    bool dismissed = false;
  };

  // Creates the window of `shown` centred on the screen and takes it down on every way out.
  class Opened {
   public:
    // Keeps references to both arguments, so the Shown and the display must outlive it.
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
    // `sync` and `synced` are the two halves of the exchange in answerSync: a number comes in on
    // the first and goes back on the second.
    Atom protocols, deleteWindow, utf8, netName, pid, type, dialogType, state, modal, above, sync,
        synced;
  };

  // The properties and the event mask are set before the window is mapped: a window manager reads
  // the properties at mapping, and the first Expose and MapNotify would be lost without the mask.
  void open(Shown& s, std::u16string_view caption, std::string_view className, Colour background) {
    const XlibLibrary& x = xlib();
    const int screenWidth = x.XDisplayWidth(x_, screen_);
    const int screenHeight = x.XDisplayHeight(x_, screen_);
    // Packs the colour as 0xRRGGBB, so rgb(0, 120, 215) becomes 0x0078D7. Red and green are
    // widened to 32 bits before they are shifted.
    const unsigned long pixel = (std::uint32_t{redOf(background)} << 16) |
                                (std::uint32_t{greenOf(background)} << 8) | blueOf(background);
    s.window = x.XCreateSimpleWindow(x_, x.XRootWindow(x_, screen_), (screenWidth - s.width) / 2,
                                     (screenHeight - s.height) / 2, static_cast<unsigned>(s.width),
                                     static_cast<unsigned>(s.height), 0, 0, pixel);
    // StructureNotifyMask brings the MapNotify that leads to taking the focus, PropertyChangeMask
    // the requests for answerSync. The close box arrives as a ClientMessage, which needs no mask.
    x.XSelectInput(x_, s.window,
                   ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       KeyPressMask | StructureNotifyMask | PropertyChangeMask);
    const std::string title = platform::toUtf8(caption);
    setProperty(s.window, XA_WM_NAME, atoms_.utf8, 8, title.data(), title.size());
    setProperty(s.window, atoms_.netName, atoms_.utf8, 8, title.data(), title.size());
    // WM_CLASS: instance and class, each ended by a zero.
    std::string classes(className);
    classes += '\0';
    classes += "Zorvanel";
    classes += '\0';
    // The length has to count both zeros: "TMessageForm" and "Zorvanel" make 12 + 1 + 8 + 1 = 22
    // bytes, which std::string's size() gives and a C string length would not.
    setProperty(s.window, XA_WM_CLASS, XA_STRING, 8, classes.data(), classes.size());
    // A fixed size: the window manager may not resize it.
    XSizeHints hints{};
    hints.flags = PPosition | PSize | PMinSize | PMaxSize;
    hints.x = (screenWidth - s.width) / 2;
    hints.y = (screenHeight - s.height) / 2;
    // Equal minimum and maximum sizes are how X expresses a window that cannot be resized. The
    // Cairo surface below relies on it, as it keeps the size given here.
    hints.width = hints.min_width = hints.max_width = s.width;
    hints.height = hints.min_height = hints.max_height = s.height;
    x.XSetWMNormalHints(x_, s.window, &hints);
    const long pid = getpid();
    setProperty(s.window, atoms_.pid, XA_CARDINAL, 32, &pid, 1);
    setProperty(s.window, atoms_.type, XA_ATOM, 32, &atoms_.dialogType, 1);
    const Atom states[] = {atoms_.modal, atoms_.above};
    setProperty(s.window, atoms_.state, XA_ATOM, 32, states, 2);
    // The new window is not on the stack yet, so back() is the one it opens over. After the push
    // it would name itself as its own parent.
    if (!stack_.empty())
      setProperty(s.window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, &stack_.back()->window, 1);
    Atom protocols = atoms_.deleteWindow;
    x.XSetWMProtocols(x_, s.window, &protocols, 1);
    s.surface.reset(cairo().xlib_surface_create(x_, s.window, x.XDefaultVisual(x_, screen_),
                                                s.width, s.height));
    stack_.push_back(&s);
    showCursor(s, application().cursor());
    x.XMapRaised(x_, s.window);
    x.XFlush(x_);
  }

  void close(Shown& s) {
    // Off the stack first: events still queued for this window then match no entry in next() and
    // are dropped. The Cairo surface goes before the window it draws on.
    std::erase(stack_, &s);
    s.surface.reset();
    xlib().XDestroyWindow(x_, s.window);
    xlib().XFlush(x_);
  }

  // `count` is in items, not bytes. With format 32 Xlib reads an array of C long, 8 bytes each on
  // 64-bit Linux, so T must be long or Atom there and not a 32-bit integer.
  template <class T>
  void setProperty(::Window window, Atom property, Atom type, int format, const T* data,
                   std::size_t count) {
    xlib().XChangeProperty(x_, window, property, type, format, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(data), static_cast<int>(count));
  }

  void showCursor(const Shown& s, Cursor shape) {
    if (shape == Cursor::HandPoint)
      xlib().XDefineCursor(x_, s.window, hand_);
    else
      xlib().XUndefineCursor(x_, s.window);
  }

  // The modal loop: events (of every window shown, the ones below taking no input) and
  // the thread's own messages, until `done`.
  template <class Done>
  void runUntil(Done done) {
    // `done` is tested before each wait, so a window that is finished does not block for one more
    // event. An inner loop also serves the windows below it, since the stack is shared, but an
    // outer loop tests its own condition only once the inner one has returned.
    while (!done()) {
      next();
      platform::processPendingMessages();
    }
  }

  // Waits for one event and handles it.
  void next() {
    XEvent event;
    xlib().XNextEvent(x_, &event);
    const auto at = std::find_if(stack_.begin(), stack_.end(),
                                 [&](const Shown* s) { return s->window == event.xany.window; });
    if (at == stack_.end()) return;
    // A reference to the Shown itself and not to its place in the vector: a handler called below
    // may open another window, and the push could move the vector's storage.
    Shown& s = **at;
    if (event.type == Expose) {
      // Expose events come in series, and `count` says how many follow; the whole window is
      // redrawn once, at the last.
      if (event.xexpose.count == 0) redraw(s);
      return;
    }
    if (event.type == MapNotify) {
      // X refuses the focus to a window that is not viewable, so this waits for MapNotify instead
      // of following XMapRaised in open().
      xlib().XSetInputFocus(x_, s.window, RevertToParent, CurrentTime);
      return;
    }
    if (event.type == PropertyNotify) {
      if (event.xproperty.atom == atoms_.sync && event.xproperty.state == PropertyNewValue)
        answerSync(s);
      return;
    }
    // A window under a modal one takes no input.
    if (&s != stack_.back()) return;
    if (s.form == nullptr ? boxInput(s, event) : formInput(s, event)) redraw(s);
    // Focus gone elsewhere: an edit taking it again starts with its text selected.
    if (s.form != nullptr && s.form->focused() != s.typingIn) s.typingIn = nullptr;
  }

  // Lets another client wait for the window to be up to date: it writes a number in the sync
  // property and watches for the same number in the synced one. The redraw must come before the
  // answer, or the number would vouch for an old picture. Writing the answer raises another
  // PropertyNotify, but for a different atom, so it does not loop.
  void answerSync(Shown& s) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (xlib().XGetWindowProperty(x_, s.window, atoms_.sync, 0, 1, 0, XA_CARDINAL, &type, &format,
                                  &count, &after, &data) != Success)
      return;
    long value = 0;
    // A format 32 property is handed back as C longs, whatever the size of a long. Unless exactly
    // one such item came, the answer is 0.
    if (data != nullptr && count == 1 && format == 32) value = *reinterpret_cast<long*>(data);
    if (data != nullptr) xlib().XFree(data);
    redraw(s);
    setProperty(s.window, atoms_.synced, XA_CARDINAL, 32, &value, 1);
    xlib().XFlush(x_);
  }

  // ---- Drawing ---------------------------------------------------------------------

  void redraw(Shown& s) {
    if (!s.surface) return;
    std::string error;
    CairoSurface picture = s.form != nullptr ? renderForm(*s.form, error) : renderBox(s);
    if (!picture) return;
    if (s.dropped != nullptr) {
      // The open list is drawn last so that it covers the controls under it, and this context is
      // released before the picture serves as a source.
      const CairoContext cr = windowContext(picture.get());
      drawDropDown(cr.get(), *s.dropped, s.height);
    }
    const CairoContext cr = windowContext(s.surface.get());
    cairo().set_source_surface(cr.get(), picture.get(), 0, 0);
    cairo().paint(cr.get());
    // Two steps: Cairo passes its pending drawing to Xlib, then XFlush sends Xlib's buffer to the
    // server.
    cairo().surface_flush(s.surface.get());
    xlib().XFlush(x_);
  }

  // The open list below its box, or above it when the window has no room below.
  static Box listBox(const ComboBox& list, int windowHeight) {
    const Box at = boxOf(list);
    // One row at least, so an empty list still opens as a box, and 2 pixels for the frame: five
    // items give 82.
    const int height = kListRow * static_cast<int>(std::max<std::size_t>(list.items.size(), 1)) + 2;
    // Below is also the choice when neither side has room. With five items in a window 180 high, a
    // box at y = 100 and 21 high would end its list at 203; the 100 pixels above hold 82, so the
    // list starts at y = 18.
    const bool below = at.y + at.height + height <= windowHeight || at.y < height;
    return {at.x, below ? at.y + at.height : at.y - height, at.width, height};
  }

  static void drawDropDown(cairo_t* cr, const ComboBox& list, int windowHeight) {
    const Box box = listBox(list, windowHeight);
    fillBox(cr, box.x, box.y, box.width, box.height, kWindowBackground);
    frameBox(cr, box.x, box.y, box.width, box.height, kBlack);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      const int top = box.y + 1 + kListRow * static_cast<int>(i);
      const bool chosen = static_cast<int>(i) == list.itemIndex;
      if (chosen) fillBox(cr, box.x + 1, top, box.width - 2, kListRow, kHighlight);
      textInBox(cr, platform::toUtf8(list.items[i]), box.x + 1, top, box.width - 2, kListRow,
                Alignment::Left, chosen ? kWhite : kBlack);
    }
  }

  // Splits at line feeds and drops carriage returns, so both line endings work. There is at least
  // one line, empty for an empty text, and a final line feed adds an empty one.
  static std::vector<std::string> boxLines(const std::u16string& text) {
    std::vector<std::string> lines;
    std::u16string line;
    for (char16_t c : text) {
      if (c == u'\n') {
        lines.push_back(platform::toUtf8(line));
        line.clear();
      } else if (c != u'\r') {
        line += c;
      }
    }
    lines.push_back(platform::toUtf8(line));
    return lines;
  }

  // Both renderBox and boxInput place the button by this. In a box of 200 by 96 it covers x from
  // 63 to 137 and y from 60 to 84.
  static Box okButton(const Shown& s) { return {s.width / 2 - 37, s.height - 36, 75, 25}; }

  static CairoSurface renderBox(const Shown& s) {
    CairoSurface surface(cairo().image_surface_create(CAIRO_FORMAT_RGB24, s.width, s.height));
    const CairoContext cr = windowContext(surface.get());
    fillBox(cr.get(), 0, 0, s.width, s.height, kButtonFace);
    int top = 12;
    for (const std::string& line : boxLines(s.boxText)) {
      textInBox(cr.get(), line, 20, top, s.width - 40, 24, Alignment::Left, kBlack);
      top += 24;
    }
    const Box ok = okButton(s);
    frameBox(cr.get(), ok.x, ok.y, ok.width, ok.height, kFrameColour);
    textInBox(cr.get(), "OK", ok.x, ok.y, ok.width, ok.height, Alignment::Center, kBlack);
    cairo().surface_flush(surface.get());
    return surface;
  }

  // ---- Input -----------------------------------------------------------------------

  bool boxInput(Shown& s, const XEvent& event) {
    // Returns false throughout because nothing in the box changes its look; an answer only sets
    // `dismissed`, which ends the loop in messageBox.
    switch (event.type) {
      case ClientMessage:
        s.dismissed = isCloseBox(event);
        break;
      case ButtonRelease:
        s.dismissed = event.xbutton.button == Button1 &&
                      okButton(s).contains(event.xbutton.x, event.xbutton.y);
        break;
      case KeyPress: {
        const KeySym key = keyOf(event).first;
        s.dismissed = key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape;
        break;
      }
      default:
        break;
    }
    return false;
  }

  bool isCloseBox(const XEvent& event) const {
    // The format is checked before data.l is read, as a ClientMessage may carry bytes or shorts
    // instead.
    return event.xclient.message_type == atoms_.protocols && event.xclient.format == 32 &&
           static_cast<Atom>(event.xclient.data.l[0]) == atoms_.deleteWindow;
  }

  std::pair<KeySym, std::string> keyOf(const XEvent& event) {
    char text[16] = {};
    KeySym key = 0;
    // XLookupString wants an event it may modify, hence the copy. It does not end the text with a
    // zero, so its returned length sets the string's size.
    XKeyEvent copy = event.xkey;
    const int length = xlib().XLookupString(&copy, text, sizeof(text) - 1, &key, nullptr);
    return {key, std::string(text, static_cast<std::size_t>(std::max(length, 0)))};
  }

  // The control drawn at (x, y): the last one in definition order, children after their
  // parents.
  static Control* controlAt(const Form& form, int x, int y) {
    const std::vector<Control*> all = form.controls();
    for (auto at = all.rbegin(); at != all.rend(); ++at)
      if (visibleOnForm(**at) && boxOf(**at).contains(x, y)) return *at;
    return nullptr;
  }

  static void turn(Form& form, const Dial& dial, int position) {
    // Clamped before the comparison: a wheel step past either end gives the present position again
    // and raises no event.
    position = std::clamp(position, Dial::kMinimum, Dial::kMaximum);
    if (position != dial.position) form.handle(DialTurned{dial.name, position});
  }

  // Turns one X event into the form's Events; true when the window is to be redrawn.
  bool formInput(Shown& s, const XEvent& event) {
    Form& form = *s.form;
    switch (event.type) {
      case ClientMessage:
        if (!isCloseBox(event)) return false;
        form.handle(CloseBoxPressed{});
        return true;
      case MotionNotify: {
        const int x = event.xmotion.x;
        const int y = event.xmotion.y;
        // While a button is held, X goes on sending motion to the window where it went down, so
        // the dial follows the pointer even outside its own box or the window.
        if (s.dragged != nullptr) {
          turn(form, *s.dragged, dialPosition(boxOf(*s.dragged), x, y));
          return true;
        }
        Control* c = controlAt(form, x, y);
        if (c == nullptr || c->kind != ControlKind::Image) return false;
        const Box box = boxOf(*c);
        form.handle(PointerMoved{c->name, x - box.x, y - box.y});
        return true;
      }
      case ButtonPress:
        return buttonPress(s, event.xbutton);
      case ButtonRelease: {
        if (event.xbutton.button != Button1) return false;
        s.dragged = nullptr;
        // Emptied at each release, so one press gives one click at most. The click counts only if
        // the button comes up over the control it went down on.
        const std::string pressed = std::exchange(s.pressed, std::string());
        Control* c = controlAt(form, event.xbutton.x, event.xbutton.y);
        if (c == nullptr || c->name != pressed) return false;
        if (c->kind == ControlKind::Image) {
          const Box box = boxOf(*c);
          // Clicked carries only the name, so the position within the image is sent ahead of it.
          form.handle(PointerMoved{c->name, event.xbutton.x - box.x, event.xbutton.y - box.y});
        }
        form.handle(Clicked{c->name});
        return true;
      }
      case KeyPress:
        return keyPress(s, event);
      default:
        return false;
    }
  }

  bool buttonPress(Shown& s, const XButtonEvent& button) {
    Form& form = *s.form;
    const int x = button.x;
    const int y = button.y;
    if (s.dropped != nullptr) {
      // An open list takes the click: an item chosen, or the list closed.
      ComboBox& list = *std::exchange(s.dropped, nullptr);
      const Box box = listBox(list, s.height);
      if (button.button == Button1 && box.contains(x, y)) {
        // The 1 is the top frame line. For a list at y = 18, a click at y = 51 gives 32 / 16 = 2,
        // the third item. With five items the bottom frame line, y = 99, gives 80 / 16 = 5, which
        // the range test turns down.
        const int index = (y - box.y - 1) / kListRow;
        if (index >= 0 && index < static_cast<int>(list.items.size()))
          form.handle(ItemSelected{list.name, index});
      }
      return true;
    }
    Control* c = controlAt(form, x, y);
    if (c == nullptr || !c->usable()) return false;
    if (auto* dial = dynamic_cast<Dial*>(c)) {
      if (button.button == kWheelUp || button.button == kWheelDown) {
        turn(form, *dial, dial->position + (button.button == kWheelUp ? 1 : -1));
      } else if (button.button == Button1) {
        s.dragged = dial;
        turn(form, *dial, dialPosition(boxOf(*dial), x, y));
      }
      return true;
    }
    if (button.button != Button1) return false;
    if (auto* list = dynamic_cast<ComboBox*>(c)) {
      // Open, and focused: Up and Down choose too.
      s.dropped = list;
      form.setFocus(list->name);
      return true;
    }
    // Only remembered: the click is sent at the release, so there is nothing to redraw yet.
    s.pressed = c->name;
    return false;
  }

  bool keyPress(Shown& s, const XEvent& event) {
    Form& form = *s.form;
    const auto [key, text] = keyOf(event);
    const bool shift = (event.xkey.state & ShiftMask) != 0;
    // With a list open these keys close it and go no further, so Escape does not close the form
    // too. Up and Down pass on to the code below and move the choice while the list stays open.
    if (s.dropped != nullptr) {
      if (key == XK_Escape || key == XK_Return || key == XK_KP_Enter) {
        s.dropped = nullptr;
        return true;
      }
    }
    Control* focused = form.focused();
    switch (key) {
      case XK_Tab:
      case XK_ISO_Left_Tab:
        // Shift and Tab together usually arrive as the keysym XK_ISO_Left_Tab, so both forms are
        // taken as going back.
        form.handle(KeyPressed{shift || key == XK_ISO_Left_Tab ? Key::BackTab : Key::Tab});
        return true;
      case XK_Return:
      case XK_KP_Enter:
        form.handle(KeyPressed{Key::Enter});
        return true;
      case XK_F1:
        form.handle(KeyPressed{Key::Help});
        return true;
      case XK_Escape:
        // As the close box: nothing validated.
        form.handle(CloseBoxPressed{});
        return true;
      default:
        break;
    }
    if (focused == nullptr) return false;
    if (auto* list = dynamic_cast<ComboBox*>(focused)) {
      const int step = key == XK_Down ? 1 : key == XK_Up ? -1 : 0;
      const int index = list->itemIndex + step;
      // The choice stops at both ends of the list instead of wrapping round. An itemIndex of -1
      // goes to the first item on Down and stays on Up.
      if (step == 0 || index < 0 || index >= static_cast<int>(list->items.size())) return false;
      form.handle(ItemSelected{list->name, index});
      return true;
    }
    if (auto* dial = dynamic_cast<Dial*>(focused)) {
      const int step = key == XK_Up || key == XK_Right    ? 1
                       : key == XK_Down || key == XK_Left ? -1
                                                          : 0;
      if (step == 0) return false;
      turn(form, *dial, dial->position + step);
      return true;
    }
    if (focused->kind == ControlKind::Edit || focused->kind == ControlKind::MaskEdit)
      return typeInto(s, *focused, key, text);
    if (key == XK_space && focused->kind != ControlKind::Image) {
      form.handle(Clicked{focused->name});
      return true;
    }
    return false;
  }

  // The edit took the focus with its text selected: the first key replaces it, the next
  // ones add to what was typed.
  bool typeInto(Shown& s, const Control& edit, KeySym key, const std::string& latin1) {
    // next() clears typingIn when the focus leaves the edit, so coming back to the same edit
    // starts afresh as well.
    if (s.typingIn != &edit) {
      s.typingIn = &edit;
      s.typed.reset();
    }
    std::u16string typed = s.typed.value_or(std::u16string());
    if (key == XK_BackSpace) {
      // Backspace as the first key sends an empty text, as deleting a selection would. After "5"
      // and "7" have sent "5" and "57", it sends "5" again.
      if (s.typed && !typed.empty()) typed.pop_back();
    } else if (latin1.size() == 1 && static_cast<unsigned char>(latin1[0]) >= 0x20 &&
               latin1[0] != 0x7F) {
      // XLookupString gives Latin-1, which is the first 256 code points. Every key is kept
      // and the mask sorts them out afresh, as it does for a typed text: a literal typed at
      // its place moves on, and so places what follows.
      typed += static_cast<char16_t>(static_cast<unsigned char>(latin1[0]));
    } else {
      return false;
    }
    s.typed = typed;
    // The whole text typed so far is sent each time, not just the new character.
    s.form->handle(TextTyped{edit.name, typed});
    return true;
  }

  ::Display* x_;
  int screen_ = 0;
  Atoms atoms_{};
  ::Cursor hand_ = 0;
  // Pointers to Shown objects that live in the frames of runModal and messageBox; open() adds them
  // and close() removes them.
  std::vector<Shown*> stack_;  // the windows shown, the innermost last
};

}  // namespace

// Returns null when no window can be shown. An unset or empty DISPLAY is a normal case and writes
// nothing, while the other failures say why on `errors`. The libraries are checked before the
// connection is opened, as XOpenDisplay is itself one of the loaded pointers.
std::unique_ptr<Display> makeX11Display(std::ostream& errors) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  if (!xlib().loaded) {
    errors << "zorvanel: DISPLAY is set but libX11.so.6 cannot be loaded; no window is shown\n";
    return nullptr;
  }
  // Tested apart from `loaded`, which does not cover it: a Cairo without the Xlib surface can
  // still draw images but no live window.
  if (!cairo().loaded || cairo().xlib_surface_create == nullptr) {
    errors << "zorvanel: DISPLAY is set but Cairo with its Xlib surface cannot be loaded; no "
              "window is shown\n";
    return nullptr;
  }
  ::Display* connection = xlib().XOpenDisplay(name);
  if (connection == nullptr) {
    errors << "zorvanel: cannot open the X display \"" << name << "\"; no window is shown\n";
    return nullptr;
  }
  setTextWarnings(&errors);
  return std::make_unique<X11Display>(connection);
}

}  // namespace zorvanel::toolkit
