// The typing model of the edits, the one both native displays and the scripts drive: a
// caret and a selection in a field's text, and what each key does to them. A plain edit
// inserts at the caret; a masked edit overwrites at the caret, position by position, as
// its mask admits, and reads numbers the way people type them:
//   - a character equal to a literal further on (a decimal separator, '.' and ',' alike;
//     'e' or 'E' for the exponent; ':' of a time) moves the caret past that literal; the
//     whole-number part it leaves (not a fraction: no decimal separator before it) has the
//     digits typed so far right-aligned, so "1." reads 01, and "1:2:" 01:02;
//   - a whole part entered that way is right-aligned too when the typing leaves the field,
//     when it is signed (the exponent: "2e3" reads e03, not e30) or more follows it (a
//     time's minutes and seconds: "1:2:5" reads 01:02:05); the last unsigned part may be a
//     fraction written without a separator (a time's nanoseconds) and stays as typed;
//   - '+' or '-' where the mask takes no sign sets the sign of the caret's number (the
//     exponent's in the exponent, else the mantissa's).
// What no rule takes is refused: the text is unchanged and the display beeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvanel::toolkit {

class EditMask;

// Where typing goes in a field: the caret, and the other end of the selection (equal to
// the caret when nothing is selected). Positions are between characters, 0 to the length.
struct TextCursor {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t caret = 0;
  std::size_t anchor = 0;
  // The first position of a whole part entered by a jump, right-aligned when the typing
  // leaves it; kNone when there is none.
  std::size_t pendingPart = kNone;

  [[nodiscard]] std::size_t start() const { return caret < anchor ? caret : anchor; }
  [[nodiscard]] std::size_t end() const { return caret < anchor ? anchor : caret; }
  [[nodiscard]] bool selection() const { return caret != anchor; }
};

enum class CaretMove : std::uint8_t { Left, Right, Home, End };

// One field's text and cursor, with its mask (null or empty: a plain edit).
class Typing {
 public:
  Typing(std::u16string& text, TextCursor& cursor, const EditMask* mask);

  // One typed character; false when refused (nothing changed).
  bool type(char16_t character);
  // Backspace (backwards) or Delete: the selection, else one character or position.
  // False when there was nothing to erase.
  bool erase(bool backwards);
  // Arrows, Home and End; `extend` (Shift held) moves the caret only, keeping the anchor.
  void move(CaretMove move, bool extend);
  // A click: the caret to `position` (limited to the text).
  void place(std::size_t position, bool extend);
  void selectAll();
  // The typing leaves the field (the focus goes, Enter): a pending part is right-aligned.
  void leave();

 private:
  [[nodiscard]] bool masked() const;
  [[nodiscard]] std::size_t length() const { return text_.size(); }
  bool typeInPlain(char16_t character);
  bool typeInMask(char16_t character);
  bool jumpTo(char16_t character);
  bool setSign(char16_t sign);
  void blankSelection();
  // The run of editable positions [first, last) that holds `position` or ends at it;
  // false when there is none.
  bool partAt(std::size_t position, std::size_t& first, std::size_t& last) const;
  [[nodiscard]] bool fraction(std::size_t first) const;
  // Right-aligns the characters of [first, upTo) in the part [first, last).
  void rightAlign(std::size_t first, std::size_t upTo, std::size_t last);
  void collapse(std::size_t position);

  std::u16string& text_;
  TextCursor& cursor_;
  const EditMask* mask_;
};

}  // namespace zorvanel::toolkit
