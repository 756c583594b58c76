// X events turned into the toolkit's events: the pointer finds its control by the
// definition's rectangles, the keys become the neutral keys and characters every display
// sends (events.hpp), and the form's typing model does the rest.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/unicode.hpp"
#include "toolkit/dial_geometry.hpp"
#include "toolkit/displays/window_cairo.hpp"

// After our own headers: Xlib defines macros (None, Bool, Status) that must not reach them.
#include "toolkit/displays/x11_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace zorvanel::toolkit {

namespace {

constexpr int kListRow = 16;  // height of one item of an open drop-down list
constexpr int kWheelUp = 4;   // X's wheel buttons
constexpr int kWheelDown = 5;
constexpr long kLongestPaste = 4096;  // in 32-bit units, as Xlib counts property lengths

// The dial position the pointer at (x, y) points at from the centre of a dial in `box`.
int dialPosition(const Box& box, int x, int y) {
  return dialPositionAt(x - (box.x + box.width / 2.0), y - (box.y + box.height / 2.0));
}

// The control drawn at (x, y): the last one in definition order, children after their
// parents.
Control* controlAt(const Form& form, int x, int y) {
  const std::vector<Control*> all = form.controls();
  for (auto at = all.rbegin(); at != all.rend(); ++at)
    if (visibleOnForm(**at) && boxOf(**at).contains(x, y)) return *at;
  return nullptr;
}

void turn(Form& form, const Dial& dial, int position) {
  position = std::clamp(position, Dial::kMinimum, Dial::kMaximum);
  if (position != dial.position) form.handle(DialTurned{dial.name, position});
}

bool isTextField(const Control& c) {
  return c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit;
}

std::optional<Key> namedKey(KeySym key, bool shift) {
  switch (key) {
    case XK_Tab:
      return shift ? Key::BackTab : Key::Tab;
    case XK_ISO_Left_Tab:
      return Key::BackTab;
    case XK_Return:
    case XK_KP_Enter:
      return Key::Enter;
    case XK_F1:
      return Key::Help;
    case XK_space:
    case XK_KP_Space:
      return Key::Space;
    case XK_BackSpace:
      return Key::Backspace;
    case XK_Delete:
    case XK_KP_Delete:
      return Key::Delete;
    case XK_Left:
    case XK_KP_Left:
      return Key::Left;
    case XK_Right:
    case XK_KP_Right:
      return Key::Right;
    case XK_Up:
    case XK_KP_Up:
      return Key::Up;
    case XK_Down:
    case XK_KP_Down:
      return Key::Down;
    case XK_Home:
    case XK_KP_Home:
      return Key::Home;
    case XK_End:
    case XK_KP_End:
      return Key::End;
    case XK_Prior:
    case XK_KP_Prior:
      return Key::PageUp;
    case XK_Next:
    case XK_KP_Next:
      return Key::PageDown;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool X11Display::isCloseBox(const XEvent& event) const {
  return event.xclient.message_type == atoms_.protocols && event.xclient.format == 32 &&
         static_cast<Atom>(event.xclient.data.l[0]) == atoms_.deleteWindow;
}

std::pair<KeySym, std::string> X11Display::keyOf(const XEvent& event) {
  char text[16] = {};
  KeySym key = 0;
  XKeyEvent copy = event.xkey;
  const int length = xlib().XLookupString(&copy, text, sizeof(text) - 1, &key, nullptr);
  return {key, std::string(text, static_cast<std::size_t>(std::max(length, 0)))};
}

void X11Display::deliver(Shown& s, const Event& event) {
  if (s.form->handle(event) == EventStatus::Refused) xlib().XBell(x_, 0);
}

bool X11Display::boxInput(Shown& s, const XEvent& event) {
  switch (event.type) {
    case ClientMessage:
      s.dismissed = isCloseBox(event);
      break;
    case ButtonRelease:
      s.dismissed =
          event.xbutton.button == Button1 && okButton(s).contains(event.xbutton.x, event.xbutton.y);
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

bool X11Display::formInput(Shown& s, const XEvent& event) {
  switch (event.type) {
    case ClientMessage:
      if (!isCloseBox(event)) return false;
      s.form->handle(CloseBoxPressed{});
      return true;
    case MotionNotify:
      return pointerMoved(s, event.xmotion);
    case ButtonPress:
      return buttonPress(s, event.xbutton);
    case ButtonRelease:
      return buttonRelease(s, event.xbutton);
    case KeyPress:
      return keyPress(s, event);
    case SelectionNotify:
      return pasted(s, event.xselection);
    default:
      return false;
  }
}

bool X11Display::pointerMoved(Shown& s, const XMotionEvent& motion) {
  if (s.dragged != nullptr) {
    turn(*s.form, *s.dragged, dialPosition(boxOf(*s.dragged), motion.x, motion.y));
    return true;
  }
  Control* c = controlAt(*s.form, motion.x, motion.y);
  if (c == nullptr || c->kind != ControlKind::Image) return false;
  const Box box = boxOf(*c);
  s.form->handle(PointerMoved{c->name, motion.x - box.x, motion.y - box.y});
  return true;
}

bool X11Display::buttonPress(Shown& s, const XButtonEvent& button) {
  if (s.dropped != nullptr) return listClick(s, button);
  Form& form = *s.form;
  const int x = button.x;
  const int y = button.y;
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
  if (isTextField(*c)) {
    // The caret goes where the click is, between the characters as drawn.
    CairoSurface probe(cairo().image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    const CairoContext cr = windowContext(probe.get(), scale_);
    form.handle(CaretPlaced{c->name, caretAt(cr.get(), *c, x), (button.state & ShiftMask) != 0});
    return true;
  }
  s.pressed = c->name;
  return false;
}

// An open list takes the click: an item chosen, or the list closed.
bool X11Display::listClick(Shown& s, const XButtonEvent& button) {
  ComboBox& list = *std::exchange(s.dropped, nullptr);
  const Box box = listBox(list, s.height);
  if (button.button == Button1 && box.contains(button.x, button.y)) {
    const int index = (button.y - box.y - 1) / kListRow;
    if (index >= 0 && index < static_cast<int>(list.items.size()))
      s.form->handle(ItemSelected{list.name, index});
  }
  return true;
}

bool X11Display::buttonRelease(Shown& s, const XButtonEvent& button) {
  if (button.button != Button1) return false;
  s.dragged = nullptr;
  const std::string pressed = std::exchange(s.pressed, std::string());
  Control* c = controlAt(*s.form, button.x, button.y);
  if (c == nullptr || c->name != pressed) return false;
  if (c->kind == ControlKind::Image) {
    const Box box = boxOf(*c);
    s.form->handle(PointerMoved{c->name, button.x - box.x, button.y - box.y});
  }
  s.form->handle(Clicked{c->name});
  return true;
}

// Keys for the open list: Enter and Escape (and F4, Alt+Up) close it; the arrows choose
// as they do in the closed list, which has the focus.
bool X11Display::openListKey(Shown& s, KeySym key) {
  switch (key) {
    case XK_Escape:
    case XK_Return:
    case XK_KP_Enter:
    case XK_F4:
      s.dropped = nullptr;
      return true;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      s.dropped = nullptr;
      return false;
    default:
      return false;
  }
}

bool X11Display::keyPress(Shown& s, const XEvent& event) {
  const auto [key, text] = keyOf(event);
  const unsigned state = event.xkey.state;
  const bool shift = (state & ShiftMask) != 0;
  const bool alt = (state & Mod1Mask) != 0;
  if (s.dropped != nullptr && (openListKey(s, key) || (alt && key == XK_Up))) {
    s.dropped = nullptr;
    return true;
  }
  if (key == XK_Escape) {
    // As the close box: nothing validated (an open list took its Escape above).
    deliver(s, CloseBoxPressed{});
    return true;
  }
  Control* focused = s.form->focused();
  if (auto* list = dynamic_cast<ComboBox*>(focused);
      list != nullptr && list->usable() &&
      (key == XK_F4 || (alt && (key == XK_Down || key == XK_KP_Down)))) {
    s.dropped = list;
    return true;
  }
  if (alt) {
    // Alt with a letter or digit: the control whose caption underlines it.
    const auto letter = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0u;
    if (letter < 0x30 || letter >= 0x7F) return false;
    deliver(s, AcceleratorPressed{static_cast<char16_t>(letter)});
    return true;
  }
  if ((state & ControlMask) != 0) {
    if (key == XK_v || key == XK_V) askPaste(s, event.xkey.time);
    return false;
  }
  if (const std::optional<Key> named = namedKey(key, shift)) {
    deliver(s, KeyPressed{*named, shift});
    return true;
  }
  // XLookupString gives Latin-1, which is the first 256 code points.
  if (text.size() != 1 || static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F)
    return false;
  deliver(s, CharactersTyped{
                 std::u16string(1, static_cast<char16_t>(static_cast<unsigned char>(text[0])))});
  return true;
}

// A paste asks the clipboard's owner for its text; it comes back as SelectionNotify.
void X11Display::askPaste(Shown& s, ::Time time) {
  xlib().XConvertSelection(x_, atoms_.clipboard, atoms_.utf8, atoms_.paste, s.window, time);
}

bool X11Display::pasted(Shown& s, const XSelectionEvent& selection) {
  if (selection.property == 0) return false;  // nothing on the clipboard
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (xlib().XGetWindowProperty(x_, s.window, atoms_.paste, 0, kLongestPaste, 1, AnyPropertyType,
                                &type, &format, &count, &after, &data) != Success)
    return false;
  std::string utf8;
  if (data != nullptr && format == 8) utf8.assign(reinterpret_cast<const char*>(data), count);
  if (data != nullptr) xlib().XFree(data);
  // Pasted as typed, one character after the other; line ends are no part of a field.
  std::u16string text = platform::fromUtf8(utf8);
  std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  if (text.empty()) return false;
  deliver(s, CharactersTyped{text});
  return true;
}

}  // namespace zorvanel::toolkit
