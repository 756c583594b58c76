/*
 * Holds the logic behind the form controls: usability, edit masks, list selection and dial
 * movement. An EditMask turns its definition into one slot per text position when it is built, and
 * its other methods work from those slots. Text put in by the program goes through fit, position
 * by position, while keys go through the Typing model, which typingOf builds over a field's own
 * text and cursor.
 */
#include "toolkit/controls.hpp"

#include <algorithm>

namespace zorvanel::toolkit {

bool Control::usable() const {
  // The walk starts at the control itself and ends at the form, so disabling a group box makes its
  // contents unusable without touching their own flags.
  for (const Control* c = this; c != nullptr; c = c->parent)
    if (!c->enabled || !c->visible) return false;
  return true;
}

// ---- Edit masks ----------------------------------------------------------------------

EditMask::EditMask(std::string_view definition) {
  // "mask;keep;blank": the last two fields are optional.
  std::string_view mask = definition;
  const std::size_t first = definition.find(';');
  if (first != std::string_view::npos) {
    mask = definition.substr(0, first);
    std::string_view rest = definition.substr(first + 1);
    const std::size_t second = rest.find(';');
    const std::string_view keep = rest.substr(0, second);
    keepLiterals_ = keep != "0";
    // For "#9.9;1;*" rest is "1;*" and second is 1, so the blank becomes '*'. A third field that
    // is empty leaves it at '_'.
    if (second != std::string_view::npos && second + 1 < rest.size())
      blank_ = static_cast<char16_t>(static_cast<unsigned char>(rest[second + 1]));
  }
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    // A backslash at the very end has nothing to escape and becomes a literal itself.
    if (c == '\\' && i + 1 < mask.size()) {
      slots_.push_back({0, static_cast<char16_t>(static_cast<unsigned char>(mask[++i]))});
    } else if (c == '#' || c == '9' || c == '0') {
      slots_.push_back({c, 0});
    } else {
      slots_.push_back({0, static_cast<char16_t>(static_cast<unsigned char>(c))});
    }
  }
}

bool EditMask::editable(std::size_t position) const {
  return position < slots_.size() && slots_[position].mask != 0;
}

bool EditMask::admits(std::size_t position, char16_t character) const {
  if (!editable(position)) return false;
  const bool digit = character >= u'0' && character <= u'9';
  if (slots_[position].mask == '#') return digit || character == u'+' || character == u'-';
  return digit;
}

char16_t EditMask::literal(std::size_t position) const {
  return position < slots_.size() ? slots_[position].literal : char16_t{0};
}

std::u16string EditMask::blankText() const {
  std::u16string text;
  for (const Slot& slot : slots_) text.push_back(slot.mask == 0 ? slot.literal : blank_);
  return text;
}

std::u16string EditMask::fit(std::u16string_view text) const {
  std::u16string result = blankText();
  // With mask "#9.9", the text "1x.5" gives "1_.5": the 'x' is not admitted and the point comes
  // from the mask.
  for (std::size_t i = 0; i < slots_.size() && i < text.size(); ++i)
    if (admits(i, text[i])) result[i] = text[i];
  return result;
}

std::u16string EditMask::type(std::u16string_view typed) const {
  std::u16string result = blankText();
  if (empty()) return result;  // no position takes a character
  TextCursor cursor;
  Typing typing(result, cursor, this);
  for (const char16_t c : typed) typing.type(c);
  typing.leave();
  return result;
}

Typing typingOf(TextField& field) {
  const auto* masked = dynamic_cast<const MaskEdit*>(&field);
  return Typing(field.text, field.cursor, masked != nullptr ? &masked->mask : nullptr);
}

// ---- Lists and dials -----------------------------------------------------------------

void ComboBox::clear() {
  items.clear();
  itemIndex = -1;
  text.clear();
}

bool ComboBox::select(int index) {
  if (index < -1 || index >= static_cast<int>(items.size())) return false;
  itemIndex = index;
  text = index < 0 ? std::u16string() : items[static_cast<std::size_t>(index)];
  return true;
}

void Dial::setPosition(int value) {
  const int limited = std::clamp(value, kMinimum, kMaximum);
  // The test uses the limited value, so 130 at position 100 raises nothing. It also ends the
  // recursion when a handler sets the same position again.
  if (limited == position) return;
  position = limited;
  if (onChange) onChange();
}

}  // namespace zorvanel::toolkit
