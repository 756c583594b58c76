#include "platform/toolkit/display.hpp"

#include <cstdlib>
#include <iostream>

#include "platform/platform.hpp"
#include "platform/toolkit/form.hpp"
#include "platform/toolkit/script_file_display.hpp"
#ifdef _WIN32
#include "platform/toolkit/win32_display.hpp"
#endif

namespace zorvanel::toolkit {

void Display::processMessages() {
  platform::processPendingMessages();
}

namespace {

class NoDisplay final : public Display {
 public:
  [[nodiscard]] std::string_view name() const override { return "none"; }
  void runModal(Form& form) override { form.pressCloseBox(); }
  void messageBox(Form*, std::u16string_view, std::u16string_view) override {}
};

// The display in use, and whether it was chosen from the environment (then with the
// variable's value it was chosen for).
struct Current {
  std::unique_ptr<Display> display;
  bool fromEnvironment = false;
  std::filesystem::path::string_type script;
};

Current& current() {
  static Current instance;
  return instance;
}

std::filesystem::path::string_type scriptVariable() {
#ifdef _WIN32
  // The path may hold any character: read it as UTF-16.
  const wchar_t* value = _wgetenv(L"ZORVANEL_UI_SCRIPT");
#else
  const char* value = std::getenv(kScriptVariable);
#endif
  return value != nullptr ? value : std::filesystem::path::string_type();
}

// The display a person sees: the native window where it can open, else none with one
// line on standard error.
std::unique_ptr<Display> makeNativeDisplay() {
#ifdef _WIN32
  if (std::unique_ptr<Display> native = makeWin32Display(std::cerr)) return native;
  std::cerr << "zorvanel: no window can be shown here; windows close at once\n";
#endif
  return makeNoDisplay();
}

}  // namespace

std::unique_ptr<Display> makeNoDisplay() {
  return std::make_unique<NoDisplay>();
}

Display& display() {
  Current& c = current();
  // A display chosen from the environment follows the variable: a host may name another
  // script, or none, between two windows.
  if (!c.display || c.fromEnvironment) {
    std::filesystem::path::string_type script = scriptVariable();
    if (!c.display || script != c.script) {
      c.display = script.empty() ? makeNativeDisplay()
                                 : makeScriptFileDisplay(std::filesystem::path(script), std::cerr);
      c.fromEnvironment = true;
      c.script = std::move(script);
    }
  }
  return *c.display;
}

std::unique_ptr<Display> installDisplay(std::unique_ptr<Display> replacement) {
  Current& c = current();
  std::unique_ptr<Display> previous = std::move(c.display);
  c.display = std::move(replacement);
  c.fromEnvironment = false;
  return previous;
}

}  // namespace zorvanel::toolkit
