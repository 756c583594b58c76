#include "toolkit/displays/display_choice.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "toolkit/displays/script_file_display.hpp"
#ifdef _WIN32
#include "toolkit/displays/win32_display.hpp"
#else
#include "toolkit/displays/x11_display.hpp"
#endif

namespace zorvanel::toolkit {

namespace {

// The display chosen from the environment, with the variable's value it was chosen for.
struct Choice {
  std::unique_ptr<Display> display;
  std::filesystem::path::string_type script;
};

Choice& choice() {
  static Choice instance;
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

// The display a person sees: the native window where it can open, else none. A window
// that cannot open says so in one line on standard error; on Linux no DISPLAY at all is
// a machine without a screen, and says nothing.
std::unique_ptr<Display> makeNativeDisplay() {
#ifdef _WIN32
  if (std::unique_ptr<Display> native = makeWin32Display(std::cerr)) return native;
  std::cerr << "zorvanel: no window can be shown here; windows close at once\n";
#else
  if (std::unique_ptr<Display> native = makeX11Display(std::cerr)) return native;
#endif
  return makeNoDisplay();
}

Display& environmentDisplay() {
  Choice& c = choice();
  // The choice follows the variable: a host may name another script, or none, between
  // two windows.
  std::filesystem::path::string_type script = scriptVariable();
  if (!c.display || script != c.script) {
    c.display = script.empty() ? makeNativeDisplay()
                               : makeScriptFileDisplay(std::filesystem::path(script), std::cerr);
    c.script = std::move(script);
  }
  return *c.display;
}

}  // namespace

void chooseDisplayFromEnvironment() {
  setDisplayChooser(&environmentDisplay);
}

}  // namespace zorvanel::toolkit
