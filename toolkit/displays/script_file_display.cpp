#include "toolkit/displays/script_file_display.hpp"

#include <charconv>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/unicode.hpp"
#include "toolkit/displays/window_png.hpp"
#include "toolkit/form.hpp"
#include "toolkit/png.hpp"

namespace zorvanel::toolkit {

namespace {

// One line of a script, cut into words; `rest` is what follows the leading words a
// command takes, as its text argument.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  // The next word, or nothing at the end of the line.
  std::optional<std::string> word() {
    skipBlanks();
    if (at_ >= line_.size()) return std::nullopt;
    const std::size_t start = at_;
    while (at_ < line_.size() && !blank(line_[at_])) ++at_;
    return std::string(line_.substr(start, at_ - start));
  }

  std::optional<int> integer() {
    const std::optional<std::string> w = word();
    if (!w) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(w->data(), w->data() + w->size(), value);
    if (error != std::errc() || end != w->data() + w->size()) return std::nullopt;
    return value;
  }

  // The text argument: everything up to the end of the line with the blanks around it
  // cut, or a text in double quotes (with \" and \\) when it starts with one. Nothing
  // when a quoted text is not closed or is followed by more than blanks.
  std::optional<std::string> text() {
    skipBlanks();
    if (at_ < line_.size() && line_[at_] == '"') {
      std::string out;
      for (++at_; at_ < line_.size(); ++at_) {
        char c = line_[at_];
        if (c == '\\' && at_ + 1 < line_.size()) {
          c = line_[++at_];
        } else if (c == '"') {
          ++at_;
          if (!finished()) return std::nullopt;
          return out;
        }
        out += c;
      }
      return std::nullopt;
    }
    std::size_t end = line_.size();
    while (end > at_ && blank(line_[end - 1])) --end;
    std::string out(line_.substr(at_, end - at_));
    at_ = line_.size();
    return out;
  }

  bool finished() {
    skipBlanks();
    return at_ >= line_.size();
  }

 private:
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void skipBlanks() {
    while (at_ < line_.size() && blank(line_[at_])) ++at_;
  }
  std::string_view line_;
  std::size_t at_ = 0;
};

// A file name of the script (UTF-8) as a path, whatever the system's code page.
std::filesystem::path pathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Why a line stopped the script.
struct Stop {
  std::string reason;
};

class ScriptDisplay final : public Display {
 public:
  ScriptDisplay(std::string script, std::string source, std::ostream& errors,
                std::optional<std::filesystem::path> file)
      : source_(std::move(source)), errors_(errors), file_(std::move(file)) {
    if (!file_) split(script);
  }

  [[nodiscard]] std::string_view name() const override { return "script"; }

  void runModal(Form& form) override {
    load();
    while (!form.closed() && !stopped_ && next_ < lines_.size()) {
      const std::size_t number = next_ + 1;
      const std::string line = lines_[next_++];
      const std::optional<Stop> stop = execute(line, form);
      if (stop) {
        errors_ << source_ << ':' << number << ": " << stop->reason << ": " << line << '\n';
        stopped_ = true;
      }
    }
    // End of the script, or a stop: the user goes away through the close box.
    form.pressCloseBox();
  }

  void messageBox(Form*, std::u16string_view title, std::u16string_view text) override {
    lastMessage_ = std::u16string(text);
    errors_ << source_ << ": message box \"" << platform::toUtf8(title)
            << "\": " << platform::toUtf8(text) << '\n';
  }

 private:
  void split(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
  }

  void load() {
    if (!file_) return;
    std::ifstream in(*file_, std::ios::binary);
    if (!in) {
      errors_ << source_ << ": cannot read the script\n";
      stopped_ = true;
    } else {
      std::ostringstream all;
      all << in.rdbuf();
      split(all.str());
    }
    file_.reset();
  }

  static std::optional<Stop> status(EventStatus s) {
    if (s == EventStatus::Done) return std::nullopt;
    return Stop{describe(s)};
  }

  static std::optional<std::u16string> widen(const std::string& text) {
    bool valid = true;
    std::u16string wide = platform::fromUtf8(text, &valid);
    if (!valid) return std::nullopt;
    return wide;
  }

  std::optional<Stop> execute(const std::string& line, Form& form) {
    LineReader in(line);
    const std::optional<std::string> command = in.word();
    if (!command || command->front() == '#') return std::nullopt;
    const Stop parse{"cannot parse the line"};

    if (*command == "window") {
      const auto name = in.word();
      if (!name || !in.finished()) return parse;
      if (*name != form.className) return Stop{"the window shown is " + form.className};
      return std::nullopt;
    }
    if (*command == "close") {
      if (!in.finished()) return parse;
      return status(form.handle(CloseBoxPressed{}));
    }
    if (*command == "help") {
      if (!in.finished()) return parse;
      return status(form.handle(KeyPressed{Key::Help}));
    }
    if (*command == "key") {
      const auto name = in.word();
      if (!name || !in.finished()) return parse;
      Key key{};
      if (*name == "tab")
        key = Key::Tab;
      else if (*name == "backtab")
        key = Key::BackTab;
      else if (*name == "enter")
        key = Key::Enter;
      else if (*name == "help")
        key = Key::Help;
      else
        return parse;
      return status(form.handle(KeyPressed{key}));
    }
    if (*command == "message") {
      const auto text = in.text();
      if (!text) return parse;
      const auto wide = widen(*text);
      if (!wide) return parse;
      if (!lastMessage_ || *lastMessage_ != *wide)
        return Stop{lastMessage_
                        ? "the last message box said \"" + platform::toUtf8(*lastMessage_) + "\""
                        : std::string("no message box was shown")};
      return std::nullopt;
    }
    if (*command == "save") {
      const auto what = in.word();
      if (!what) return parse;
      std::string error;
      if (*what == "window") {
        const auto file = in.text();
        if (!file || file->empty()) return parse;
        if (!writeWindowPng(form, pathOf(*file), error)) return Stop{error};
        return std::nullopt;
      }
      if (*what == "screen") {
        const auto name = in.word();
        const auto file = in.text();
        if (!name || !file || file->empty()) return parse;
        Control* control = form.find(*name);
        if (control == nullptr) return status(EventStatus::NoSuchControl);
        auto* image = dynamic_cast<Image*>(control);
        if (image == nullptr) return status(EventStatus::WrongKind);
        if (!writePicturePng(image->canvas.picture, pathOf(*file), error)) return Stop{error};
        return std::nullopt;
      }
      return parse;
    }

    // Every other command names a control first.
    const auto name = in.word();
    if (!name) return parse;
    if (*command == "click") {
      if (in.finished()) return status(form.handle(Clicked{*name}));
      const auto x = in.integer();
      const auto y = in.integer();
      if (!x || !y || !in.finished()) return parse;
      if (auto s = status(form.handle(PointerMoved{*name, *x, *y}))) return s;
      return status(form.handle(Clicked{*name}));
    }
    if (*command == "move") {
      const auto x = in.integer();
      const auto y = in.integer();
      if (!x || !y || !in.finished()) return parse;
      return status(form.handle(PointerMoved{*name, *x, *y}));
    }
    if (*command == "type") {
      const auto text = in.text();
      if (!text) return parse;
      const auto wide = widen(*text);
      if (!wide) return parse;
      return status(form.handle(TextTyped{*name, *wide}));
    }
    if (*command == "select") {
      const auto text = in.text();
      if (!text || text->empty()) return parse;
      int index = 0;
      const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), index);
      if (error != std::errc() || end != text->data() + text->size()) {
        // Not a number: the item of that text (none found is out of range).
        index = -1;
        const auto* list = form.find<ComboBox>(*name);
        const auto wide = widen(*text);
        for (std::size_t i = 0; list != nullptr && wide && i < list->items.size(); ++i)
          if (list->items[i] == *wide) index = static_cast<int>(i);
      }
      return status(form.handle(ItemSelected{*name, index}));
    }
    if (*command == "turn") {
      const auto position = in.integer();
      if (!position || !in.finished()) return parse;
      return status(form.handle(DialTurned{*name, *position}));
    }
    if (*command == "check") {
      const auto state = in.word();
      if (!state || (*state != "on" && *state != "off") || !in.finished()) return parse;
      Control* control = form.find(*name);
      auto* box = dynamic_cast<CheckBox*>(control);
      if (control != nullptr && box == nullptr) return status(EventStatus::WrongKind);
      if (box != nullptr && box->usable() && box->checked == (*state == "on")) return std::nullopt;
      return status(form.handle(Clicked{*name}));
    }
    if (*command == "toggle") {
      if (!in.finished()) return parse;
      Control* control = form.find(*name);
      if (control != nullptr && control->kind != ControlKind::ToggleButton)
        return status(EventStatus::WrongKind);
      return status(form.handle(Clicked{*name}));
    }
    if (*command == "expect") {
      const auto text = in.text();
      if (!text) return parse;
      const auto wide = widen(*text);
      if (!wide) return parse;
      const Control* control = form.find(*name);
      if (control == nullptr) return status(EventStatus::NoSuchControl);
      if (control->text != *wide)
        return Stop{"the text is \"" + platform::toUtf8(control->text) + "\""};
      return std::nullopt;
    }
    return Stop{"unknown command"};
  }

  std::string source_;
  std::ostream& errors_;
  std::optional<std::filesystem::path> file_;  // still to be read
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool stopped_ = false;
  std::optional<std::u16string> lastMessage_;
};

}  // namespace

std::unique_ptr<Display> makeScriptDisplay(std::string script, std::string source,
                                           std::ostream& errors) {
  return std::make_unique<ScriptDisplay>(std::move(script), std::move(source), errors,
                                         std::nullopt);
}

std::unique_ptr<Display> makeScriptFileDisplay(const std::filesystem::path& file,
                                               std::ostream& errors) {
  const std::u8string name = file.u8string();
  return std::make_unique<ScriptDisplay>(
      std::string(), std::string(reinterpret_cast<const char*>(name.data()), name.size()), errors,
      file);
}

}  // namespace zorvanel::toolkit
