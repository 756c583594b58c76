// A display: what stands between a form and the user. The forms never know which one
// runs. Several are linked side by side and one is chosen at run time:
//   - none: a modal form closes at once as if its close box had been pressed;
//   - scripted (scripted_display.hpp): a C++ test drives each modal form step by step;
//   - script file: the file named by ZORVANEL_UI_SCRIPT drives the forms (docs/UI-SCRIPT.md);
//   - native windows: Win32 (win32_display.hpp), X11 on Linux (x11_display.hpp). Such a
//     display creates its window (owned by Application::handle() where the platform has
//     owners), draws the controls from their state, turns its window messages into
//     Events for Form::handle and runs its message loop in runModal until the form has
//     closed; the forms' code does not change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zorvanel::toolkit {

class Form;
enum class Cursor : std::int16_t;

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  virtual ~Display() = default;

  [[nodiscard]] virtual std::string_view name() const = 0;
  // Runs `form` until it has closed (Form::closed()); a display that has nothing more to
  // do presses the close box. Called by Form::showModal, possibly nested.
  virtual void runModal(Form& form) = 0;
  // A modal message box with one OK button; returns once dismissed.
  virtual void messageBox(Form* owner, std::u16string_view title, std::u16string_view text) = 0;
  // Runs input the display holds back and the thread's pending window messages.
  virtual void processMessages();
  // The application-wide cursor shape changed.
  virtual void cursorChanged(Cursor) {}
};

// The display in use: the installed one, else the chooser's (displays/display_choice.hpp
// sets the choice from the environment), else none.
Display& display();

// Installs a display (null: follow the chooser again) and hands back the previous one.
// Tests install theirs with DisplayOverride.
std::unique_ptr<Display> installDisplay(std::unique_ptr<Display> replacement);

// What display() falls back on when none is installed; null: no display.
using DisplayChooser = Display& (*)();
void setDisplayChooser(DisplayChooser chooser);

// A display that shows nothing: modal forms close at once through their close box,
// message boxes return at once.
std::unique_ptr<Display> makeNoDisplay();

// Installs a display for the life of a scope, then puts the previous one back.
class DisplayOverride {
 public:
  explicit DisplayOverride(std::unique_ptr<Display> replacement)
      : previous_(installDisplay(std::move(replacement))) {}
  DisplayOverride(const DisplayOverride&) = delete;
  DisplayOverride& operator=(const DisplayOverride&) = delete;
  ~DisplayOverride() { installDisplay(std::move(previous_)); }

 private:
  std::unique_ptr<Display> previous_;
};

}  // namespace zorvanel::toolkit
