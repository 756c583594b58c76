// The controls of a form: small plain structs of the state a window's code reads and
// writes, each with the handlers it may raise. A form owns them; nothing here knows how
// (or whether) they are shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/window_definition.hpp"
#include "toolkit/canvas.hpp"
#include "toolkit/typing.hpp"

namespace zorvanel::toolkit {

using resources::Alignment;
using resources::ControlKind;

// What every control has. `text` is the caption of labels, buttons, boxes and groups and
// the content of edits; lists show the selected item in it.
struct Control {
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  ControlKind kind = ControlKind::Label;
  std::string name;           // the name in the window definition
  Control* parent = nullptr;  // the group box or panel it sits in; null: the form
  std::u16string text;
  bool enabled = true;
  bool visible = true;
  Colour colour = kButtonFace;  // background or face
  Colour fontColour = kBlack;
  std::int32_t tag = 0;
  int left = 0;  // pixels in the parent's client area
  int top = 0;
  int width = 0;
  int height = 0;
  int tabOrder = -1;  // place in the parent's tab order; -1: not a tab stop
  Alignment alignment = Alignment::Left;

  std::function<void()> onClick;  // buttons, check boxes, lists (a selection), the image

  // Usable by the user: it and every parent enabled and visible.
  [[nodiscard]] bool usable() const;
};

struct Label : Control {};
struct GroupBox : Control {};
struct Panel : Control {};

// What edits have in common: where the caret and the selection are (typing.hpp).
struct TextField : Control {
  TextCursor cursor;
};

struct Edit : TextField {};

// The edit mask "mask;keep;blank" of a masked edit. In the mask, '#' admits a digit or a
// sign, '9' and '0' a digit, '\' makes the next character a literal and every other
// character is a literal that stays in the text. With keep 1 the literals are part of
// the text read from the field; the blank character is shown, and read, for a position
// nothing was typed into.
class EditMask {
 public:
  EditMask() = default;
  explicit EditMask(std::string_view definition);

  [[nodiscard]] std::size_t length() const { return slots_.size(); }
  [[nodiscard]] bool editable(std::size_t position) const;
  [[nodiscard]] bool admits(std::size_t position, char16_t character) const;
  // The literal at a position that is not editable; 0 at an editable one or past the end.
  [[nodiscard]] char16_t literal(std::size_t position) const;
  [[nodiscard]] char16_t blank() const { return blank_; }
  [[nodiscard]] bool empty() const { return slots_.empty(); }
  // The text of an untouched field: literals, and the blank character elsewhere.
  [[nodiscard]] std::u16string blankText() const;
  // A text put in by the program, fitted to the mask position by position: literals
  // stay the mask's, a character the position does not admit reads as blank, missing
  // characters are blank.
  [[nodiscard]] std::u16string fit(std::u16string_view text) const;
  // The text after the user typed `typed` into the cleared field, key by key as the typing
  // model takes them (typing.hpp): each character goes to the next position that admits
  // it, a literal typed at a literal position just moves on, a decimal separator, an 'e'
  // or a sign goes to the part it names; anything else is refused. Positions left over
  // stay blank.
  [[nodiscard]] std::u16string type(std::u16string_view typed) const;

 private:
  struct Slot {
    char mask;  // '#', '9', '0', or 0 for a literal
    char16_t literal;
  };
  std::vector<Slot> slots_;
  char16_t blank_ = u'_';
  bool keepLiterals_ = true;
};

struct MaskEdit : TextField {
  EditMask mask;
  // Puts a text in as the program does (fitted to the mask).
  void setText(std::u16string_view value) {
    text = mask.empty() ? std::u16string(value) : mask.fit(value);
  }
};

// The typing model over an edit's text and cursor, with its mask when it has one.
Typing typingOf(TextField& field);

struct CheckBox : Control {
  bool checked = false;  // a click flips it, then raises onClick
};

struct Button : Control {
  bool isDefault = false;  // pressed by Enter
};

// A drop-down list that cannot be typed into: only its items can be chosen.
struct ComboBox : Control {
  std::vector<std::u16string> items;
  int itemIndex = -1;  // -1: nothing chosen

  void clear();
  void add(std::u16string_view item) { items.emplace_back(item); }
  // Chooses an item (-1 for none) and shows it in `text`; raises no event: that is what
  // a program does. False for an index outside the list.
  bool select(int index);
};

// A flat button with a 16 by 16 picture and an integer tag.
struct SpeedButton : Control {
  Picture glyph;
};

// A sticky button: a click puts it down, the next brings it up, then onClick is raised.
struct ToggleButton : Control {
  bool down = false;
};

// A rotary dial with integer positions. onChange may be attached at any time; it is
// raised for every change of position, by the user or by setPosition.
struct Dial : Control {
  static constexpr int kMinimum = 0;
  static constexpr int kMaximum = 100;
  int position = 0;
  Colour pointerColour = kLime;
  std::function<void()> onChange;

  // Moves the dial (limited to kMinimum..kMaximum); raises onChange when it moved.
  void setPosition(int value);
};

// A picture with a drawing canvas. Pointer positions are pixels of the picture.
struct Image : Control {
  Canvas canvas;
  Point pointer;  // where the pointer last moved over the picture
  std::function<void(int x, int y)> onMouseMove;
};

}  // namespace zorvanel::toolkit
