#include "platform/toolkit/display.hpp"

#include <cstdlib>
#include <iostream>

#include "platform/platform.hpp"
#include "platform/toolkit/form.hpp"
#include "platform/toolkit/script_file_display.hpp"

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

std::unique_ptr<Display>& installed() {
  static std::unique_ptr<Display> current;
  return current;
}

std::unique_ptr<Display> chooseDisplay() {
#ifdef _WIN32
  // The path may hold any character: read it as UTF-16.
  const wchar_t* script = _wgetenv(L"ZORVANEL_UI_SCRIPT");
#else
  const char* script = std::getenv(kScriptVariable);
#endif
  if (script != nullptr && *script != 0)
    return makeScriptFileDisplay(std::filesystem::path(script), std::cerr);
  return makeNoDisplay();
}

}  // namespace

std::unique_ptr<Display> makeNoDisplay() {
  return std::make_unique<NoDisplay>();
}

Display& display() {
  std::unique_ptr<Display>& current = installed();
  if (!current) current = chooseDisplay();
  return *current;
}

std::unique_ptr<Display> installDisplay(std::unique_ptr<Display> replacement) {
  std::unique_ptr<Display> previous = std::move(installed());
  installed() = std::move(replacement);
  return previous;
}

}  // namespace zorvanel::toolkit
