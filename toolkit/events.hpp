// The input a form receives: our own small events, addressed to controls by their names
// in the window definition. Displays turn whatever the user (or a script) did into these;
// the form never sees a window message or a pixel position of a control.
#pragma once

#include <cstddef>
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

// Characters typed at the caret of the focused edit, one by one as the typing model
// takes them (typing.hpp): a key's character, or a text pasted. Refused when one of them
// was: the display beeps.
struct CharactersTyped {
  std::u16string text;
};

// A click in an edit: the focus there and the caret at the character boundary
// `position` (the display knows where its characters are drawn); `extend` (Shift held)
// keeps the other end of the selection.
struct CaretPlaced {
  std::string control;
  std::size_t position = 0;
  bool extend = false;
};

// Alt with a letter: the control whose caption underlines it ("&Valider": V) is pressed
// as a click presses it.
struct AcceleratorPressed {
  char16_t letter = 0;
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

// The keys the model acts on, the same from every display. The focused control takes
// them: an edit moves its caret and erases, a dial turns, a list moves along its items,
// a button, check box or sticky button takes Space and Enter as a click.
enum class Key : std::uint8_t {
  Tab,        // focus to the next tab stop
  BackTab,    // focus to the previous one
  Enter,      // presses the focused push or sticky button, else the default button
  Help,       // F1: the help event
  Space,      // presses the focused button, box or sticky button; a blank in an edit
  Backspace,  // an edit: erases before the caret (or the selection)
  Delete,     // an edit: erases after the caret (or the selection)
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
};

struct KeyPressed {
  Key key = Key::Tab;
  bool shift = false;  // Shift held: the arrows, Home and End extend an edit's selection
};

// The window's close box (or the system menu's Close).
struct CloseBoxPressed {};

using Event =
    std::variant<PointerMoved, Clicked, TextTyped, CharactersTyped, CaretPlaced, AcceleratorPressed,
                 ItemSelected, DialTurned, KeyPressed, CloseBoxPressed>;

// What became of an event. Anything but Done means the form did nothing with it.
enum class EventStatus : std::uint8_t {
  Done,
  NoSuchControl,  // no control of that name
  Disabled,       // the control (or a parent) is disabled or hidden
  WrongKind,      // the control does not take this event (typing into a button)
  OutOfRange,     // a list index outside the list
  Closed,         // the form is not running
  Refused,        // a typed character the field does not take (a display beeps)
};

const char* describe(EventStatus status);

}  // namespace zorvanel::toolkit
