// The scripted display for C++ tests. A test queues one session per modal form it
// expects; when the window's code shows a form modally, the next session runs with it
// and acts step by step, inspecting any control, the canvas pixels and the host's records
// between steps. When the session returns with the form still open, the close box is
// pressed; a modal form with no session queued closes the same way.
//
//   ScriptedDisplay& screen = ScriptedDisplay::install(overrideHolder);
//   screen.expectModal([&](ModalSession& s) {
//     EXPECT_EQ(s.click("Calculer"), EventStatus::Done);
//     EXPECT_EQ(s.get<Image>("Image1").canvas.pixel(30, 150), kWhite);
//     s.click("Valider");
//   });
//   MakeCompo(...);   // shows the window; the session runs inside
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/display.hpp"
#include "toolkit/events.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

// A message box as it was shown.
struct MessageBoxRecord {
  std::string form;  // class name of the owning form, "" for none
  std::u16string title;
  std::u16string text;
};

// One modal run of one form, as a test drives it. Every act returns what became of it;
// after the form has closed every act gives Closed.
class ModalSession {
 public:
  explicit ModalSession(Form& form) : form_(form) {}

  [[nodiscard]] Form& form() const { return form_; }
  [[nodiscard]] bool closed() const { return form_.closed(); }

  // Inspecting: the control of that name and kind. A missing one fails the caller's
  // check through find().
  template <class T>
  [[nodiscard]] T* find(std::string_view name) const {
    return form_.find<T>(name);
  }

  EventStatus act(const Event& event) { return form_.handle(event); }
  EventStatus click(std::string_view control);
  EventStatus type(std::string_view control, std::u16string_view text);
  EventStatus select(std::string_view control, int index);
  EventStatus turn(std::string_view control, int position);
  EventStatus pointerMove(std::string_view control, int x, int y);
  // Moves the pointer to (x, y) of the image and clicks there.
  EventStatus clickAt(std::string_view control, int x, int y);
  // Clicks a check box when it is not already in the wanted state.
  EventStatus check(std::string_view control, bool checked);
  EventStatus press(Key key);
  EventStatus closeBox() { return act(CloseBoxPressed{}); }

 private:
  Form& form_;
};

class ScriptedDisplay : public Display {
 public:
  using Session = std::function<void(ModalSession&)>;

  // Installs a new scripted display for the life of `holder` and returns it.
  static ScriptedDisplay& install(std::optional<DisplayOverride>& holder);

  // Queues the session for the next modal form.
  void expectModal(Session session) { sessions_.push_back(std::move(session)); }

  [[nodiscard]] const std::vector<MessageBoxRecord>& messageBoxes() const { return boxes_; }
  // Class names of the forms shown modally, in order.
  [[nodiscard]] const std::vector<std::string>& formsShown() const { return shown_; }
  [[nodiscard]] std::size_t pendingSessions() const { return sessions_.size(); }
  // Every cursor shape set, in order.
  [[nodiscard]] const std::vector<Cursor>& cursors() const { return cursors_; }

  [[nodiscard]] std::string_view name() const override { return "scripted"; }
  void runModal(Form& form) override;
  void messageBox(Form* owner, std::u16string_view title, std::u16string_view text) override;
  void cursorChanged(Cursor shape) override { cursors_.push_back(shape); }

 private:
  std::deque<Session> sessions_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<std::string> shown_;
  std::vector<Cursor> cursors_;
};

}  // namespace zorvanel::toolkit
