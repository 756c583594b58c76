/*
 * Makes displays that close a form as soon as it is run and drop message boxes. Both factories end
 * in the same class, which stores the script text, its source name and the error stream without
 * using them yet.
 */
#include "platform/toolkit/script_file_display.hpp"

#include <ostream>

#include "platform/toolkit/form.hpp"

namespace zorvanel::toolkit {

namespace {

// Placeholder until the script language lands: forms close at once.
class ScriptDisplay final : public Display {
 public:
  ScriptDisplay(std::string script, std::string source, std::ostream& errors)
      : script_(std::move(script)), source_(std::move(source)), errors_(errors) {}
  [[nodiscard]] std::string_view name() const override { return "script"; }
  void runModal(Form& form) override { form.pressCloseBox(); }
  void messageBox(Form*, std::u16string_view, std::u16string_view) override {}

 private:
  std::string script_;
  std::string source_;
  // Held by reference: the stream must outlive the display.
  std::ostream& errors_;
};

}  // namespace

std::unique_ptr<Display> makeScriptDisplay(std::string script, std::string source,
                                           std::ostream& errors) {
  return std::make_unique<ScriptDisplay>(std::move(script), std::move(source), errors);
}

std::unique_ptr<Display> makeScriptFileDisplay(const std::filesystem::path& file,
                                               std::ostream& errors) {
  // The file is not opened: the script text stays empty and the path serves as source.
  return makeScriptDisplay(std::string(), file.string(), errors);
}

}  // namespace zorvanel::toolkit
