/*
 * Keeps the process-wide choice of display. Each call of display() takes the installed one first,
 * then asks the chooser, and last falls back on a display that closes forms at once.
 */
#include "toolkit/display.hpp"

#include "platform/platform.hpp"
#include "toolkit/form.hpp"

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

// The installed display, else the chooser's, else none.
struct Current {
  std::unique_ptr<Display> installed;
  DisplayChooser chooser = nullptr;
  NoDisplay none;
};

Current& current() {
  // Built on first use, so it is ready even for a call made during static initialisation.
  static Current instance;
  return instance;
}

}  // namespace

std::unique_ptr<Display> makeNoDisplay() {
  return std::make_unique<NoDisplay>();
}

Display& display() {
  Current& c = current();
  if (c.installed) return *c.installed;
  // Asked anew on each call, so the chooser may change its answer between windows.
  if (c.chooser != nullptr) return c.chooser();
  return c.none;
}

std::unique_ptr<Display> installDisplay(std::unique_ptr<Display> replacement) {
  // Null when nothing was installed; the caller owns the result.
  std::unique_ptr<Display> previous = std::move(current().installed);
  current().installed = std::move(replacement);
  return previous;
}

void setDisplayChooser(DisplayChooser chooser) {
  current().chooser = chooser;
}

}  // namespace zorvanel::toolkit
