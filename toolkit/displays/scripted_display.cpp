/*
 * Turns a test's steps into events and plays queued sessions against the forms shown modally. The
 * basic acts copy their arguments into an event for act(); clickAt() and check() build on them.
 * The display takes one session per modal form, first queued first, and records forms and message
 * boxes.
 */
#include "toolkit/displays/scripted_display.hpp"

#include <utility>

namespace zorvanel::toolkit {

EventStatus ModalSession::click(std::string_view control) {
  return act(Clicked{std::string(control)});
}

EventStatus ModalSession::type(std::string_view control, std::u16string_view text) {
  return act(TextTyped{std::string(control), std::u16string(text)});
}

EventStatus ModalSession::select(std::string_view control, int index) {
  return act(ItemSelected{std::string(control), index});
}

EventStatus ModalSession::turn(std::string_view control, int position) {
  return act(DialTurned{std::string(control), position});
}

EventStatus ModalSession::pointerMove(std::string_view control, int x, int y) {
  return act(PointerMoved{std::string(control), x, y});
}

EventStatus ModalSession::clickAt(std::string_view control, int x, int y) {
  const EventStatus moved = pointerMove(control, x, y);
  // A failed move ends the act with its status, so no click follows.
  if (moved != EventStatus::Done) return moved;
  return click(control);
}

EventStatus ModalSession::check(std::string_view control, bool checked) {
  auto* box = form_.find<CheckBox>(control);
  // The shortcut needs a running, open form and a usable box; otherwise the click goes ahead and
  // its status tells the caller why.
  if (box != nullptr && box->checked == checked && form_.running() && !form_.closed() &&
      box->usable())
    return EventStatus::Done;
  if (box == nullptr && form_.find(control) != nullptr) return EventStatus::WrongKind;
  return click(control);
}

EventStatus ModalSession::press(Key key) {
  return act(KeyPressed{key});
}

ScriptedDisplay& ScriptedDisplay::install(std::optional<DisplayOverride>& holder) {
  auto display = std::make_unique<ScriptedDisplay>();
  // Taken before the move; it stays valid only while the holder keeps this display.
  ScriptedDisplay& result = *display;
  holder.reset();
  holder.emplace(std::move(display));
  return result;
}

void ScriptedDisplay::runModal(Form& form) {
  shown_.push_back(form.className);
  if (sessions_.empty()) return;  // the form closes through its close box
  Session session = std::move(sessions_.front());
  // Removed before it runs, so a second form shown from inside this session takes the next one.
  sessions_.pop_front();
  ModalSession modal(form);
  session(modal);
}

void ScriptedDisplay::messageBox(Form* owner, std::u16string_view title, std::u16string_view text) {
  boxes_.push_back({owner != nullptr ? owner->className : std::string(), std::u16string(title),
                    std::u16string(text)});
}

}  // namespace zorvanel::toolkit
