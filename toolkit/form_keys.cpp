// The keyboard as the form takes it: the keys every display sends (events.hpp) acted on
// by the focused control, the tab order and the buttons; Alt with a letter.
#include <algorithm>

#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

namespace {

bool pressable(const Control& c) {
  switch (c.kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::ToggleButton:
    case ControlKind::SpeedButton:
      return true;
    default:
      return false;
  }
}

char16_t folded(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The letter a caption underlines: the one after a single '&' ("&&" is an '&').
char16_t acceleratorOf(std::u16string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return folded(caption[i + 1]);
    ++i;
  }
  return 0;
}

}  // namespace

EventStatus Form::apply(const AcceleratorPressed& e) {
  if (!running_ || closed_) return EventStatus::Closed;
  const char16_t wanted = folded(e.letter);
  EventStatus found = EventStatus::NoSuchControl;
  for (const auto& control : controls_) {
    if (wanted == 0 || !pressable(*control) || acceleratorOf(control->text) != wanted) continue;
    if (!control->usable()) {
      found = EventStatus::Disabled;
      continue;
    }
    // A button pressed so leaves the focus where it was, as a dialog does; a box takes it.
    Control* before = focused_;
    const EventStatus status = apply(Clicked{control->name});
    if (control->kind != ControlKind::CheckBox && focused_ == control.get() && before != nullptr &&
        before->usable())
      moveFocus(before, false);
    return status;
  }
  return found;
}

EventStatus Form::apply(const KeyPressed& e) {
  if (!running_ || closed_) return EventStatus::Closed;
  switch (e.key) {
    case Key::Tab:
      focusNext(false);
      return EventStatus::Done;
    case Key::BackTab:
      focusNext(true);
      return EventStatus::Done;
    case Key::Help:
      requestHelp();
      return EventStatus::Done;
    case Key::Enter:
      return enter();
    default:
      return keyOnFocused(e);
  }
}

// Enter presses the focused button (a push or sticky button), else the default button,
// as in a dialog: a focused check box keeps its state and the window is validated. An
// edit's typing is finished first, so that the button reads what the edit shows.
EventStatus Form::enter() {
  if (focused_ != nullptr &&
      (focused_->kind == ControlKind::Edit || focused_->kind == ControlKind::MaskEdit))
    typingOf(static_cast<TextField&>(*focused_)).leave();
  if (focused_ != nullptr && focused_->usable() &&
      (focused_->kind == ControlKind::Button || focused_->kind == ControlKind::ToggleButton))
    return apply(Clicked{focused_->name});
  Button* button = defaultButton();
  if (button == nullptr) return EventStatus::NoSuchControl;
  if (!button->usable()) return EventStatus::Disabled;
  if (button->onClick) button->onClick();
  return EventStatus::Done;
}

EventStatus Form::keyOnFocused(const KeyPressed& e) {
  Control* c = focused_;
  if (c == nullptr) return EventStatus::NoSuchControl;
  if (!c->usable()) return EventStatus::Disabled;
  if (c->kind == ControlKind::Edit || c->kind == ControlKind::MaskEdit)
    return keyInField(static_cast<TextField&>(*c), e);
  if (e.key == Key::Space && pressable(*c)) return apply(Clicked{c->name});
  if (auto* dial = dynamic_cast<Dial*>(c)) {
    int to = dial->position;
    switch (e.key) {
      case Key::Up:
      case Key::Right:
        ++to;
        break;
      case Key::Down:
      case Key::Left:
        --to;
        break;
      case Key::PageUp:
        to += 10;
        break;
      case Key::PageDown:
        to -= 10;
        break;
      case Key::Home:
        to = Dial::kMinimum;
        break;
      case Key::End:
        to = Dial::kMaximum;
        break;
      default:
        return EventStatus::WrongKind;
    }
    dial->setPosition(to);
    return EventStatus::Done;
  }
  if (auto* list = dynamic_cast<ComboBox*>(c)) {
    const int step = e.key == Key::Down ? 1 : e.key == Key::Up ? -1 : 0;
    if (step == 0) return EventStatus::WrongKind;
    const int index = list->itemIndex + step;
    if (index < 0 || index >= static_cast<int>(list->items.size())) return EventStatus::Done;
    return apply(ItemSelected{list->name, index});
  }
  return EventStatus::WrongKind;
}

EventStatus Form::keyInField(TextField& field, const KeyPressed& e) {
  Typing typing = typingOf(field);
  switch (e.key) {
    case Key::Space:
      return typing.type(u' ') ? EventStatus::Done : EventStatus::Refused;
    case Key::Backspace:
    case Key::Delete:
      typing.erase(e.key == Key::Backspace);
      return EventStatus::Done;
    case Key::Left:
      typing.move(CaretMove::Left, e.shift);
      return EventStatus::Done;
    case Key::Right:
      typing.move(CaretMove::Right, e.shift);
      return EventStatus::Done;
    case Key::Home:
      typing.move(CaretMove::Home, e.shift);
      return EventStatus::Done;
    case Key::End:
      typing.move(CaretMove::End, e.shift);
      return EventStatus::Done;
    default:
      return EventStatus::WrongKind;
  }
}

}  // namespace zorvanel::toolkit
