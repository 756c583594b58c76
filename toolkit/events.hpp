// The input a form receives: our own small events, addressed to controls by their names
// in the window definition. Displays turn whatever the user (or a script) did into these;
// the form never sees a window message or a pixel position of a control.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zorvanel::toolkit {

// The pointer moved over a control (the image: x and y are pixels of its picture).
struct PointerMoved {
  std::string control;
  int x = 0;
  int y = 0;
};

// A control was clicked: a button pressed, a box checked or unchecked, a sticky button
// toggled, the image clicked where the pointer last moved, an edit given the focus.
// Lists and dials take ItemSelected and DialTurned instead.
struct Clicked {
  std::string control;
};

// Text typed into an edit, replacing what it held (the user selected all and typed); in
// a masked edit only the positions the mask admits take characters.
struct TextTyped {
  std::string control;
  std::u16string text;
};

// An item of a drop-down list chosen.
struct ItemSelected {
  std::string control;
  int index = 0;
};

// A dial turned to a position.
struct DialTurned {
  std::string control;
  int position = 0;
};

enum class Key : std::uint8_t {
  Tab,      // focus to the next tab stop
  BackTab,  // focus to the previous one
  Enter,    // presses the default button
  Help,     // F1: the help event
};

struct KeyPressed {
  Key key = Key::Tab;
};

// The window's close box (or the system menu's Close).
struct CloseBoxPressed {};

using Event = std::variant<PointerMoved, Clicked, TextTyped, ItemSelected, DialTurned, KeyPressed,
                           CloseBoxPressed>;

// What became of an event. Anything but Done means the form did nothing with it.
enum class EventStatus : std::uint8_t {
  Done,
  NoSuchControl,  // no control of that name
  Disabled,       // the control (or a parent) is disabled or hidden
  WrongKind,      // the control does not take this event (typing into a button)
  OutOfRange,     // a list index outside the list
  Closed,         // the form is not running
};

const char* describe(EventStatus status);

}  // namespace zorvanel::toolkit
