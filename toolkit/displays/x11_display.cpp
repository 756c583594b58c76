#include "toolkit/displays/x11_display.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "platform/unicode.hpp"
#include "toolkit/displays/display_scale.hpp"
#include "toolkit/displays/text_pango.hpp"
#include "toolkit/displays/window_cairo.hpp"
#include "toolkit/form.hpp"

// After our own headers: Xlib defines macros (None, Bool, Status) that must not reach them.
#include "toolkit/displays/x11_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

namespace zorvanel::toolkit {

namespace {

// How long the loop waits for an event before it lets the thread's messages run.
constexpr int kPollMilliseconds = 100;

}  // namespace

X11Display::X11Display(::Display* connection, std::string name, std::ostream& errors)
    : x_(connection), name_(std::move(name)), errors_(errors) {
  const XlibLibrary& x = xlib();
  const ErrorHandlerScope scope;
  // A broken connection must not end the host, as Xlib's default does: where libX11 lets
  // it, the loss is noted and every call on the connection returns at once from then on.
  if (x.XSetIOErrorExitHandler != nullptr) x.XSetIOErrorExitHandler(x_, connectionLost, this);
  registerConnection(x_);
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
      {&atoms_.fields, "_ZORVANEL_FIELDS"},
      {&atoms_.clipboard, "CLIPBOARD"},
      {&atoms_.paste, "_ZORVANEL_PASTE"},
  };
  for (const auto& [atom, atomName] : names) *atom = x.XInternAtom(x_, atomName, 0);
  hand_ = x.XCreateFontCursor(x_, XC_hand2);
  scale_ = readScale();
}

int X11Display::readScale() {
  // The X resources as the server held them when the connection opened (xrdb, the
  // desktop's settings), as every Xft program reads them.
  return x11Scale(xlib().XGetDefault(x_, "Xft", "dpi"), std::getenv("GDK_SCALE"));
}

void X11Display::toLayout(XEvent& event) const {
  if (scale_ == 1) return;
  // The layout pixel a device pixel falls in, left of and above the window too (a drag).
  const int dpi = scale_ * kLayoutDpi;
  if (event.type == ButtonPress || event.type == ButtonRelease) {
    event.xbutton.x = layoutPixel(event.xbutton.x, dpi);
    event.xbutton.y = layoutPixel(event.xbutton.y, dpi);
  } else if (event.type == MotionNotify) {
    event.xmotion.x = layoutPixel(event.xmotion.x, dpi);
    event.xmotion.y = layoutPixel(event.xmotion.y, dpi);
  }
}

X11Display::~X11Display() {
  // A lost connection is left as it is: closing it would have Cairo's hooks wait on it.
  if (!lost_) {
    const ErrorHandlerScope errors;
    xlib().XFreeCursor(x_, hand_);
    xlib().XCloseDisplay(x_);
  }
  forgetConnection(x_);
}

void X11Display::connectionLost(::Display*, void* self) {
  static_cast<X11Display*>(self)->lost_ = true;
}

bool X11Display::connected(std::string_view what) {
  if (!lost_) return true;
  errors_ << "zorvanel: the connection to the X display \"" << name_ << "\" was lost; the " << what
          << " is not shown\n";
  return false;
}

void X11Display::runModal(Form& form) {
  if (!connected("window " + form.className)) return;  // Form::showModal closes it
  const ErrorHandlerScope errors;
  Shown shown;
  shown.form = &form;
  shown.width = form.clientWidth;
  shown.height = form.clientHeight;
  Opened opened(*this, shown, form.caption, form.className, form.colour);
  runUntil([&] { return form.closed(); });
}

void X11Display::messageBox(Form*, std::u16string_view title, std::u16string_view text) {
  if (!connected("message box")) return;
  const ErrorHandlerScope errors;
  Shown shown;
  shown.boxText = std::u16string(text);
  sizeBox(shown);
  Opened opened(*this, shown, title, "TMessageForm", kButtonFace);
  runUntil([&] { return shown.dismissed; });
}

void X11Display::processMessages() {
  if (!lost_) {
    const ErrorHandlerScope errors;
    while (!lost_ && xlib().XPending(x_) > 0) next();
  }
  Display::processMessages();
}

void X11Display::cursorChanged(Cursor shape) {
  if (lost_) return;
  for (Shown* s : stack_) showCursor(*s, shape);
  xlib().XFlush(x_);
}

void X11Display::open(Shown& s, std::u16string_view caption, std::string_view className,
                      Colour background) {
  const XlibLibrary& x = xlib();
  const int screenWidth = x.XDisplayWidth(x_, screen_);
  const int screenHeight = x.XDisplayHeight(x_, screen_);
  const int width = s.width * scale_;
  const int height = s.height * scale_;
  const unsigned long pixel = (std::uint32_t{redOf(background)} << 16) |
                              (std::uint32_t{greenOf(background)} << 8) | blueOf(background);
  s.window = x.XCreateSimpleWindow(x_, x.XRootWindow(x_, screen_), (screenWidth - width) / 2,
                                   (screenHeight - height) / 2, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, pixel);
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
  setProperty(s.window, XA_WM_CLASS, XA_STRING, 8, classes.data(), classes.size());
  // A fixed size: the window manager may not resize it.
  XSizeHints hints{};
  hints.flags = PPosition | PSize | PMinSize | PMaxSize;
  hints.x = (screenWidth - width) / 2;
  hints.y = (screenHeight - height) / 2;
  hints.width = hints.min_width = hints.max_width = width;
  hints.height = hints.min_height = hints.max_height = height;
  x.XSetWMNormalHints(x_, s.window, &hints);
  const long pid = getpid();
  setProperty(s.window, atoms_.pid, XA_CARDINAL, 32, &pid, 1);
  setProperty(s.window, atoms_.type, XA_ATOM, 32, &atoms_.dialogType, 1);
  const Atom states[] = {atoms_.modal, atoms_.above};
  setProperty(s.window, atoms_.state, XA_ATOM, 32, states, 2);
  if (!stack_.empty())
    setProperty(s.window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, &stack_.back()->window, 1);
  Atom protocols = atoms_.deleteWindow;
  x.XSetWMProtocols(x_, s.window, &protocols, 1);
  s.surface.reset(
      cairo().xlib_surface_create(x_, s.window, x.XDefaultVisual(x_, screen_), width, height));
  stack_.push_back(&s);
  showCursor(s, application().cursor());
  x.XMapRaised(x_, s.window);
  x.XFlush(x_);
}

void X11Display::close(Shown& s) {
  std::erase(stack_, &s);
  if (lost_) {
    // Cairo would wait on the dead connection to finish the surface: it is left.
    static_cast<void>(s.surface.release());
    return;
  }
  s.surface.reset();
  xlib().XDestroyWindow(x_, s.window);
  xlib().XFlush(x_);
}

void X11Display::showCursor(const Shown& s, Cursor shape) {
  if (shape == Cursor::HandPoint)
    xlib().XDefineCursor(x_, s.window, hand_);
  else
    xlib().XUndefineCursor(x_, s.window);
}

bool X11Display::waitForEvent() {
  if (xlib().XPending(x_) > 0) return true;
  if (lost_) return false;
  pollfd connection{xlib().XConnectionNumber(x_), POLLIN, 0};
  poll(&connection, 1, kPollMilliseconds);
  // Reading what arrived (or finding the connection gone) is Xlib's.
  return !lost_ && xlib().XPending(x_) > 0;
}

void X11Display::next() {
  XEvent event;
  xlib().XNextEvent(x_, &event);
  if (lost_) return;
  const auto at = std::find_if(stack_.begin(), stack_.end(),
                               [&](const Shown* s) { return s->window == event.xany.window; });
  if (at == stack_.end()) return;
  Shown& s = **at;
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) redraw(s);
      return;
    case MapNotify:
      xlib().XSetInputFocus(x_, s.window, RevertToParent, CurrentTime);
      return;
    case PropertyNotify:
      if (event.xproperty.atom == atoms_.sync && event.xproperty.state == PropertyNewValue)
        answerSync(s);
      return;
    default:
      break;
  }
  // A window under a modal one takes no input.
  if (&s != stack_.back()) return;
  toLayout(event);
  if (s.form == nullptr ? boxInput(s, event) : formInput(s, event)) redraw(s);
}

void X11Display::answerSync(Shown& s) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (xlib().XGetWindowProperty(x_, s.window, atoms_.sync, 0, 1, 0, XA_CARDINAL, &type, &format,
                                &count, &after, &data) != Success)
    return;
  long value = 0;
  if (data != nullptr && count == 1 && format == 32) value = *reinterpret_cast<long*>(data);
  if (data != nullptr) xlib().XFree(data);
  redraw(s);
  publishFields(s);
  setProperty(s.window, atoms_.synced, XA_CARDINAL, 32, &value, 1);
  xlib().XFlush(x_);
}

void X11Display::publishFields(Shown& s) {
  if (s.form == nullptr) return;
  CairoSurface probe(cairo().image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  const CairoContext cr = windowContext(probe.get());
  // Then one line an edit: NAME CARET ANCHOR X0,X1,...,Xn TEXT (the boundaries' x in the
  // window).
  // First the control with the focus: "focus NAME".
  const Control* focused = s.form->focused();
  std::string lines = "focus " + (focused != nullptr ? focused->name : std::string("-")) + '\n';
  for (const Control* c : s.form->controls()) {
    if (c->kind != ControlKind::Edit && c->kind != ControlKind::MaskEdit) continue;
    const auto& field = static_cast<const TextField&>(*c);
    lines += c->name + ' ' + std::to_string(std::min(field.cursor.caret, c->text.size())) + ' ' +
             std::to_string(std::min(field.cursor.anchor, c->text.size())) + ' ';
    const std::vector<int> at = caretPositions(cr.get(), *c);
    for (std::size_t i = 0; i < at.size(); ++i)
      lines += (i == 0 ? "" : ",") + std::to_string(at[i] * scale_);
    lines += ' ' + platform::toUtf8(c->text) + '\n';
  }
  setProperty(s.window, atoms_.fields, atoms_.utf8, 8, lines.data(), lines.size());
}

std::unique_ptr<Display> makeX11Display(std::ostream& errors) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  if (!xlib().loaded) {
    errors << "zorvanel: DISPLAY is set but libX11.so.6 cannot be loaded; no window is shown\n";
    return nullptr;
  }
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
  return std::make_unique<X11Display>(connection, name, errors);
}

}  // namespace zorvanel::toolkit
