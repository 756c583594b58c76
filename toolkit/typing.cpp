#include "toolkit/typing.hpp"

#include <algorithm>

#include "toolkit/controls.hpp"

namespace zorvanel::toolkit {

namespace {

bool decimalSeparator(char16_t c) {
  return c == u'.' || c == u',';
}

bool sign(char16_t c) {
  return c == u'+' || c == u'-';
}

char16_t lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Whether a typed character names a literal of the mask: itself (any case), or either
// decimal separator for the other.
bool names(char16_t typed, char16_t literal) {
  if (decimalSeparator(typed) && decimalSeparator(literal)) return true;
  return lower(typed) == lower(literal);
}

}  // namespace

Typing::Typing(std::u16string& text, TextCursor& cursor, const EditMask* mask)
    : text_(text), cursor_(cursor), mask_(mask) {
  if (masked()) text_ = mask_->fit(text_);
  cursor_.caret = std::min(cursor_.caret, length());
  cursor_.anchor = std::min(cursor_.anchor, length());
}

bool Typing::masked() const {
  return mask_ != nullptr && !mask_->empty();
}

void Typing::collapse(std::size_t position) {
  cursor_.caret = cursor_.anchor = std::min(position, length());
}

bool Typing::type(char16_t character) {
  return masked() ? typeInMask(character) : typeInPlain(character);
}

bool Typing::typeInPlain(char16_t character) {
  const std::size_t start = cursor_.start();
  text_.replace(start, cursor_.end() - start, 1, character);
  collapse(start + 1);
  return true;
}

void Typing::blankSelection() {
  for (std::size_t i = cursor_.start(); i < cursor_.end(); ++i)
    if (mask_->editable(i)) text_[i] = mask_->blank();
  collapse(cursor_.start());
}

bool Typing::typeInMask(char16_t character) {
  const std::u16string before = text_;
  const TextCursor was = cursor_;
  if (cursor_.selection()) blankSelection();
  // Literals before the next editable position are stepped over; typing the literal
  // itself just moves past it.
  for (std::size_t at = cursor_.caret; at < length(); ++at) {
    if (mask_->editable(at)) {
      if (!mask_->admits(at, character)) break;
      text_[at] = character;
      collapse(at + 1);
      return true;
    }
    if (mask_->literal(at) == character) {
      collapse(at + 1);
      return true;
    }
  }
  if (jumpTo(character) || (sign(character) && setSign(character))) return true;
  text_ = before;
  cursor_ = was;
  return false;
}

bool Typing::partAt(std::size_t position, std::size_t& first, std::size_t& last) const {
  std::size_t at = position;
  if (at >= length() || !mask_->editable(at)) {
    if (at == 0 || !mask_->editable(at - 1)) return false;
    at = position - 1;
  }
  first = at;
  while (first > 0 && mask_->editable(first - 1)) --first;
  last = at;
  while (last < length() && mask_->editable(last)) ++last;
  return true;
}

bool Typing::fraction(std::size_t first) const {
  return first > 0 && decimalSeparator(mask_->literal(first - 1));
}

void Typing::rightAlign(std::size_t first, std::size_t upTo, std::size_t last) {
  std::size_t from = first;
  // A sign typed first stays in front.
  if (from < upTo && sign(text_[from]) && mask_->admits(from, text_[from])) ++from;
  const std::u16string digits = text_.substr(from, upTo - from);
  if (digits.empty() || upTo >= last) return;
  // Only where every character lands on a position that admits it (a sign typed inside a
  // part may not move).
  const std::size_t to = last - digits.size();
  for (std::size_t i = 0; i < digits.size(); ++i)
    if (!mask_->admits(to + i, digits[i])) return;
  for (std::size_t i = from; i < last; ++i) text_[i] = mask_->blank();
  std::copy(digits.begin(), digits.end(), text_.begin() + static_cast<std::ptrdiff_t>(to));
}

bool Typing::jumpTo(char16_t character) {
  std::size_t target = cursor_.caret;
  while (target < length() &&
         (mask_->editable(target) || !names(character, mask_->literal(target))))
    ++target;
  if (target >= length()) return false;
  std::size_t first = 0;
  std::size_t last = 0;
  if (partAt(cursor_.caret, first, last) && !fraction(first))
    rightAlign(first, cursor_.caret, last);
  collapse(target + 1);
  // A whole part entered so is right-aligned when typing leaves it, when it is signed (the
  // exponent) or more follows it (a time's minutes): the last unsigned part may be a
  // fraction written without a separator (a time's nanoseconds).
  cursor_.pendingPart = TextCursor::kNone;
  const std::size_t entered = target + 1;
  if (partAt(entered, first, last) && first == entered && !fraction(entered) &&
      (mask_->admits(entered, u'-') || last < length()))
    cursor_.pendingPart = entered;
  return true;
}

bool Typing::setSign(char16_t character) {
  std::size_t first = 0;
  std::size_t last = 0;
  if (!partAt(cursor_.caret, first, last)) return false;
  // In a fraction, the sign is the number's: the part before its separator.
  while (!mask_->admits(first, character) && fraction(first) && first >= 2) {
    std::size_t before = 0;
    if (!partAt(first - 1, before, last)) return false;
    first = before;
  }
  if (!mask_->admits(first, character)) return false;
  const char16_t held = text_[first];
  // Only over nothing typed, a zero or a sign: a digit that counts is not overwritten.
  if (held != mask_->blank() && held != u'0' && !sign(held)) return false;
  text_[first] = character;
  return true;
}

bool Typing::erase(bool backwards) {
  cursor_.pendingPart = TextCursor::kNone;
  if (cursor_.selection()) {
    if (masked()) {
      blankSelection();
    } else {
      const std::size_t start = cursor_.start();
      text_.erase(start, cursor_.end() - start);
      collapse(start);
    }
    return true;
  }
  std::size_t at = cursor_.caret;
  if (!masked()) {
    if (backwards ? at == 0 : at >= length()) return false;
    if (backwards) --at;
    text_.erase(at, 1);
    collapse(at);
    return true;
  }
  // A masked edit blanks one editable position; literals are stepped over.
  if (backwards) {
    while (at > 0 && !mask_->editable(at - 1)) --at;
    if (at == 0) return false;
    text_[at - 1] = mask_->blank();
    collapse(at - 1);
  } else {
    while (at < length() && !mask_->editable(at)) ++at;
    if (at >= length()) return false;
    text_[at] = mask_->blank();
  }
  return true;
}

void Typing::move(CaretMove move, bool extend) {
  cursor_.pendingPart = TextCursor::kNone;
  std::size_t to = cursor_.caret;
  switch (move) {
    case CaretMove::Left:
      // Without Shift, a selection collapses to its start.
      to = !extend && cursor_.selection() ? cursor_.start() : (to > 0 ? to - 1 : 0);
      break;
    case CaretMove::Right:
      to = !extend && cursor_.selection() ? cursor_.end() : std::min(to + 1, length());
      break;
    case CaretMove::Home:
      to = 0;
      break;
    case CaretMove::End:
      to = length();
      break;
  }
  place(to, extend);
}

void Typing::place(std::size_t position, bool extend) {
  cursor_.pendingPart = TextCursor::kNone;
  cursor_.caret = std::min(position, length());
  if (!extend) cursor_.anchor = cursor_.caret;
}

void Typing::selectAll() {
  cursor_.pendingPart = TextCursor::kNone;
  cursor_.anchor = 0;
  cursor_.caret = length();
}

void Typing::leave() {
  const std::size_t first = cursor_.pendingPart;
  cursor_.pendingPart = TextCursor::kNone;
  if (!masked() || first == TextCursor::kNone || first >= length()) return;
  std::size_t part = 0;
  std::size_t last = 0;
  if (!partAt(first, part, last) || part != first) return;
  if (cursor_.caret > first && cursor_.caret < last) {
    rightAlign(first, cursor_.caret, last);
    collapse(last);
  }
}

}  // namespace zorvanel::toolkit
