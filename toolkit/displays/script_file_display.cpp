/*
 * Drives modal forms from the lines of a text script in place of a user. runModal takes one line
 * at a time, and execute passes it to windowCommand or controlCommand, which send events to
 * Form::handle, check what a window shows, set a field or save a picture. A line that fails yields
 * a Stop, which runModal reports with its line number and which ends the script for good. The
 * place in the script belongs to the display, not to a window, so windows shown in turn or nested
 * in each other continue the same script.
 */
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
    // Past this test a word has at least one character, which execute relies on when it looks at
    // the first.
    if (at_ >= line_.size()) return std::nullopt;
    const std::size_t start = at_;
    while (at_ < line_.size() && !blank(line_[at_])) ++at_;
    return std::string(line_.substr(start, at_ - start));
  }

  // The whole word must be the number: "-3" is read, while "12x", "+5" and a value beyond int give
  // nothing. The word is used up either way.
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
        // The character after a backslash is taken as it is, whichever it is, so an escaped quote
        // does not close the text. A backslash that ends the line has nothing to escape, and the
        // text then counts as not closed.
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
    // Without quotes an absent text is an empty string, not nothing: "expect Name" alone asks for
    // an empty control. The commands that need some text, select and save, test for that
    // themselves.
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
  // The carriage return counts as a blank because a script file is opened in binary mode: with
  // CRLF line ends, getline leaves one at the end of each line.
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void skipBlanks() {
    while (at_ < line_.size() && blank(line_[at_])) ++at_;
  }
  // Only a view: the string given to the constructor has to outlive the reader.
  std::string_view line_;
  std::size_t at_ = 0;
};

// A file name of the script (UTF-8) as a path, whatever the system's code page.
std::filesystem::path pathOf(const std::string& utf8) {
  // A path built from a u8string is converted from UTF-8; a plain std::string would be read in the
  // system's narrow encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A script longer than this is no script a person wrote: refused before it takes memory.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

// Why a line stopped the script.
struct Stop {
  // runModal prints it between the line number and the line itself.
  std::string reason;
};

// What a command does to a control, for the messages that list the controls taking it.
enum class Action : std::uint8_t { Type, Set, Click, Move, Select, Turn, Check, Toggle, Expect };

const char* actionName(Action action) {
  switch (action) {
    case Action::Type:
      return "type";
    case Action::Set:
      return "set";
    case Action::Click:
      return "click";
    case Action::Move:
      return "move";
    case Action::Select:
      return "select";
    case Action::Turn:
      return "turn";
    case Action::Check:
      return "check";
    case Action::Toggle:
      return "toggle";
    case Action::Expect:
      return "expect";
  }
  return "";
}

const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "a label";
    case ControlKind::Edit:
      return "an edit";
    case ControlKind::MaskEdit:
      return "a masked edit";
    case ControlKind::CheckBox:
      return "a check box";
    case ControlKind::Button:
      return "a button";
    case ControlKind::ComboBox:
      return "a drop-down list";
    case ControlKind::GroupBox:
      return "a group box";
    case ControlKind::Panel:
      return "a panel";
    case ControlKind::SpeedButton:
      return "a speed button";
    case ControlKind::ToggleButton:
      return "a sticky button";
    case ControlKind::Dial:
      return "a dial";
    case ControlKind::Image:
      return "an image";
  }
  return "a control";
}

// The table of which kinds an action fits. For set, check and toggle it decides whether the
// command runs; for the actions sent straight to Form::handle it only supplies the names listed in
// a refusal, so it has to agree with what the form accepts.
bool takes(Action action, ControlKind kind) {
  using enum ControlKind;
  switch (action) {
    case Action::Type:
    case Action::Set:
      return kind == Edit || kind == MaskEdit;
    case Action::Click:
      return kind == Button || kind == SpeedButton || kind == CheckBox || kind == ToggleButton ||
             kind == Image || kind == Edit || kind == MaskEdit;
    case Action::Move:
      return kind == Image;
    case Action::Select:
      return kind == ComboBox;
    case Action::Turn:
      return kind == Dial;
    case Action::Check:
      return kind == CheckBox;
    case Action::Toggle:
      return kind == ToggleButton;
    case Action::Expect:
      return true;
  }
  return false;
}

// Folds ASCII letters alone, so the other bytes of a UTF-8 name pass unchanged.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "no control ..." with the names that would do: a name of another case, else every
// control of the window that takes the action.
Stop noSuchControl(const Form& form, const std::string& name, Action action) {
  for (const Control* control : form.controls())
    if (lowered(control->name) == lowered(name))
      return Stop{"no control \"" + name + "\" in " + form.className +
                  " (names are case-sensitive: " + control->name + ")"};
  std::string names;
  for (const Control* control : form.controls())
    if (takes(action, control->kind)) names += (names.empty() ? "" : ", ") + control->name;
  return Stop{"no control \"" + name + "\" in " + form.className + " (" + actionName(action) +
              " takes " + (names.empty() ? "none of its controls" : names) + ")"};
}

// The control exists here, so the message can say what it is before naming those that would do, as
// in "Gain is a dial: type takes Name, Value".
Stop wrongKind(const Form& form, const Control& control, Action action) {
  std::string names;
  for (const Control* other : form.controls())
    if (takes(action, other->kind)) names += (names.empty() ? "" : ", ") + other->name;
  return Stop{control.name + " is " + kindName(control.kind) + ": " + actionName(action) +
              " takes " + (names.empty() ? "no control of " + form.className : names)};
}

// A list's items for a message: "0 None, 1 Exp".
std::string itemList(const ComboBox& list) {
  // The numbers count from 0 and are the ones the select command accepts.
  std::string items;
  for (std::size_t i = 0; i < list.items.size(); ++i)
    items += (i == 0 ? "" : ", ") + std::to_string(i) + " " + platform::toUtf8(list.items[i]);
  return items.empty() ? "it holds none" : "its items are " + items;
}

// One script and the place reached in it. Text handed to the constructor is split at once, while a
// file waits for the first runModal. The error stream is held by reference and has to outlive the
// display.
class ScriptDisplay final : public Display {
 public:
  ScriptDisplay(std::string script, std::string source, std::ostream& errors,
                std::optional<std::filesystem::path> file)
      : source_(std::move(source)), errors_(errors), file_(std::move(file)) {
    if (!file_) split(script);
  }

  [[nodiscard]] std::string_view name() const override { return "script"; }

  void runModal(Form& form) override {
    // Does something for the first window only; later ones go on from next_. A failed load sets
    // stopped_, which skips the loop and goes straight to the close box.
    load();
    while (!form.closed() && !stopped_ && next_ < lines_.size()) {
      const std::size_t number = next_ + 1;
      const std::string line = lines_[next_++];
      const std::optional<Stop> stop = execute(line, form);
      if (stop) {
        errors_ << source_ << ':' << number << ": " << stop->reason << ": " << line << '\n';
        // Never cleared again, so a stop inside a nested window also ends the loops of the windows
        // around it. Those see the flag, print no second message and go to their close boxes.
        stopped_ = true;
      }
    }
    // The script has no line left for a window still open: say where it ended, once.
    if (!form.closed() && !stopped_) {
      errors_ << source_ << ':' << lines_.size() << ": the script ends here with " << form.className
              << " still open: it closes through its close box"
              << (next_ > reported_ ? "" : ", having run no line of its own") << '\n';
      stopped_ = true;
    }
    // A later window that runs out of script with next_ still at this value gets the added words
    // about having run no line.
    reported_ = next_;
    // End of the script, or a stop: the user goes away through the close box.
    form.pressCloseBox();
  }

  void messageBox(Form*, std::u16string_view title, std::u16string_view text) override {
    // Keeps the text of the latest box only, for the message command to compare; the title goes to
    // the error stream alone. Nothing waits here, so the code that showed the box continues at
    // once.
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
      // Read up to the limit and no further, whatever the file is (/dev/zero included).
      std::string text(kMaxScriptBytes + 1, '\0');
      // The buffer is one byte larger than the limit so that a file which is too long shows
      // itself: 1048577 bytes read means refusal, while exactly 1048576 pass. A shorter file sets
      // the stream's fail bit, but gcount still tells how much arrived.
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      text.resize(static_cast<std::size_t>(in.gcount()));
      if (text.size() > kMaxScriptBytes) {
        errors_ << source_ << ": the script is longer than " << kMaxScriptBytes
                << " bytes: not a UI script\n";
        stopped_ = true;
      } else {
        split(text);
      }
    }
    // Emptied after a failure too, so the file is tried, and its error reported, only once.
    file_.reset();
  }

  // The event's outcome; a refusal in words that name what would do.
  static std::optional<Stop> status(EventStatus s, const Form& form, const std::string& name,
                                    Action action) {
    if (s == EventStatus::Done) return std::nullopt;
    if (s == EventStatus::NoSuchControl) return noSuchControl(form, name, action);
    // Looked up again for its kind, which the message names; without a control the plain
    // description of the status has to do.
    if (const Control* control = form.find(name); s == EventStatus::WrongKind && control)
      return wrongKind(form, *control, action);
    return Stop{describe(s)};
  }
  static std::optional<Stop> status(EventStatus s) {
    if (s == EventStatus::Done) return std::nullopt;
    return Stop{describe(s)};
  }

  // Gives nothing for bytes that are not valid UTF-8. The callers answer with a parse error,
  // except select, which then finds no matching item.
  static std::optional<std::u16string> widen(const std::string& text) {
    bool valid = true;
    std::u16string wide = platform::fromUtf8(text, &valid);
    if (!valid) return std::nullopt;
    return wide;
  }

  // Runs one line. An empty result lets the script go on, whether the command succeeded or the
  // line was blank or a comment.
  std::optional<Stop> execute(const std::string& line, Form& form) {
    LineReader in(line);
    const std::optional<std::string> word = in.word();
    // A '#' starts a comment only at the front of the first word; further on it is ordinary text
    // and can be typed into a field.
    if (!word || word->front() == '#') return std::nullopt;
    // Commands in any case; control names as the window definition spells them.
    const std::string command = lowered(*word);
    // Two questions are answered in one value: the outer optional tells whether the word was a
    // window command at all, the inner one whether that command stopped the script.
    if (std::optional<std::optional<Stop>> done = windowCommand(command, in, form)) return *done;
    const auto name = in.word();
    // An unknown command standing alone therefore ends as a line that cannot be parsed; the list
    // of known commands in controlCommand appears only when a second word follows.
    if (!name) return kParse;
    return controlCommand(command, *name, in, form);
  }

  inline static const Stop kParse{"cannot parse the line"};

  // The commands about the window as a whole; nothing when `command` is not one of them.
  std::optional<std::optional<Stop>> windowCommand(const std::string& command, LineReader& in,
                                                   Form& form) {
    if (command == "window") {
      const auto name = in.word();
      if (!name || !in.finished()) return std::optional<Stop>(kParse);
      // The command only checks. It does not choose a window, but stops a script that has got out
      // of step before its next lines reach the wrong form.
      if (*name != form.className)
        return std::optional<Stop>(Stop{"the window shown is " + form.className});
      // An empty inner optional means handled without a stop. A bare nullopt would empty the outer
      // one instead, and execute would go on to read the line as a control command.
      return std::optional<Stop>();
    }
    if (command == "close" || command == "help") {
      if (!in.finished()) return std::optional<Stop>(kParse);
      return command == "close" ? status(form.handle(CloseBoxPressed{}))
                                : status(form.handle(KeyPressed{Key::Help}));
    }
    if (command == "key") {
      const auto name = in.word();
      if (!name || !in.finished()) return std::optional<Stop>(kParse);
      const std::string key = lowered(*name);
      if (key == "tab") return status(form.handle(KeyPressed{Key::Tab}));
      if (key == "backtab") return status(form.handle(KeyPressed{Key::BackTab}));
      if (key == "enter") return status(form.handle(KeyPressed{Key::Enter}));
      if (key == "help") return status(form.handle(KeyPressed{Key::Help}));
      // Tells the accepted keys; a name added above has to be added to this text by hand.
      return std::optional<Stop>(Stop{"no key \"" + *name + "\" (tab, backtab, enter, help)"});
    }
    if (command == "message") {
      const auto text = in.text();
      const auto wide = text ? widen(*text) : std::nullopt;
      if (!wide) return std::optional<Stop>(kParse);
      // A match does not clear lastMessage_, so further lines, even in a later window, can check
      // the same box again until another one replaces it.
      if (!lastMessage_ || *lastMessage_ != *wide)
        return std::optional<Stop>(Stop{lastMessage_ ? "the last message box said \"" +
                                                           platform::toUtf8(*lastMessage_) + "\""
                                                     : std::string("no message box was shown")});
      return std::optional<Stop>();
    }
    if (command == "save") return save(in, form);
    return std::nullopt;
  }

  std::optional<Stop> save(LineReader& in, Form& form) {
    const auto what = in.word();
    if (!what) return kParse;
    std::string error;
    if (lowered(*what) == "window") {
      // Read as text and not as a word, so a file name may contain blanks or stand in quotes.
      const auto file = in.text();
      if (!file || file->empty()) return kParse;
      if (!writeWindowPng(form, pathOf(*file), error)) return Stop{error};
      return std::nullopt;
    }
    if (lowered(*what) == "screen") {
      const auto name = in.word();
      const auto file = in.text();
      if (!name || !file || file->empty()) return kParse;
      Control* control = form.find(*name);
      // Images are the one kind that takes Action::Move, so a refusal lists the form's images, in
      // the words used for a move.
      if (control == nullptr) return noSuchControl(form, *name, Action::Move);
      auto* image = dynamic_cast<Image*>(control);
      if (image == nullptr) return wrongKind(form, *control, Action::Move);
      // Writes the pixels the program drew on the canvas, without the window around them.
      if (!writePicturePng(image->canvas.picture, pathOf(*file), error)) return Stop{error};
      return std::nullopt;
    }
    return Stop{"save takes window FILE or screen IMAGE FILE"};
  }

  // The commands that name a control first.
  std::optional<Stop> controlCommand(const std::string& command, const std::string& name,
                                     LineReader& in, Form& form) {
    if (command == "click" || command == "move") {
      const Action action = command == "click" ? Action::Click : Action::Move;
      if (action == Action::Click && in.finished())
        return status(form.handle(Clicked{name}), form, name, action);
      const auto x = in.integer();
      const auto y = in.integer();
      if (!x || !y || !in.finished()) return kParse;
      // The click is given no position, so the coordinates go ahead as a pointer move: "click Plot
      // 10 20" moves to (10, 20) and then clicks. If the form refuses the move, no click follows.
      if (auto s = status(form.handle(PointerMoved{name, *x, *y}), form, name, action)) return s;
      if (action == Action::Move) return std::nullopt;
      return status(form.handle(Clicked{name}), form, name, action);
    }
    if (command == "type" || command == "set") {
      const auto text = in.text();
      const auto wide = text ? widen(*text) : std::nullopt;
      if (!wide) return kParse;
      if (command == "type")
        return status(form.handle(TextTyped{name, *wide}), form, name, Action::Type);
      return set(form, name, *wide);
    }
    if (command == "select") return select(form, name, in);
    if (command == "turn") {
      const auto position = in.integer();
      if (!position || !in.finished()) return kParse;
      // The range is not tested here; an answer from the form other than Done stops the script.
      return status(form.handle(DialTurned{name, *position}), form, name, Action::Turn);
    }
    if (command == "check" || command == "toggle") {
      const Action action = command == "check" ? Action::Check : Action::Toggle;
      std::optional<std::string> state;
      if (action == Action::Check) {
        state = in.word();
        // Unlike the command word, the state has to be written in lower case.
        if (!state || (*state != "on" && *state != "off")) return kParse;
      }
      if (!in.finished()) return kParse;
      Control* control = form.find(name);
      if (control == nullptr) return noSuchControl(form, name, action);
      // Clicked also works on other kinds of control, so without this test "toggle" would press a
      // plain button.
      if (!takes(action, control->kind)) return wrongKind(form, *control, action);
      auto* box = dynamic_cast<CheckBox*>(control);
      // A click flips the box, so one already in the wanted state is left alone. An unusable box
      // is not passed over in this way: its click goes to the form, whose answer decides. For
      // toggle, state is empty, and testing box first keeps it from being read.
      if (box != nullptr && box->usable() && box->checked == (*state == "on")) return std::nullopt;
      return status(form.handle(Clicked{name}), form, name, action);
    }
    if (command == "expect") {
      const auto text = in.text();
      const auto wide = text ? widen(*text) : std::nullopt;
      if (!wide) return kParse;
      const Control* control = form.find(name);
      if (control == nullptr) return noSuchControl(form, name, Action::Expect);
      // The comparison is exact. For a masked edit the text includes the mask's literals and blank
      // characters, such as "1_.5", and blanks at either end of the expected text need quotes to
      // survive the reader.
      if (control->text != *wide)
        return Stop{"the text is \"" + platform::toUtf8(control->text) + "\""};
      return std::nullopt;
    }
    return Stop{
        "unknown command (window, type, set, click, move, select, turn, check, toggle, "
        "key, help, close, expect, message, save)"};
  }

  // A value put into an edit as the window's own code puts one back: through the field's
  // mask, position by position (the way the editor shows a stored coefficient), where
  // `type` goes through the mask as typing does.
  static std::optional<Stop> set(Form& form, const std::string& name, const std::u16string& value) {
    // No event passes through Form::handle on this path, so a missing, unfit or unusable control
    // has to be refused here, before the text is written.
    Control* control = form.find(name);
    if (control == nullptr) return noSuchControl(form, name, Action::Set);
    if (!takes(Action::Set, control->kind)) return wrongKind(form, *control, Action::Set);
    if (!control->usable()) return Stop{describe(EventStatus::Disabled)};
    if (auto* masked = dynamic_cast<MaskEdit*>(control))
      masked->setText(value);
    else
      control->text = value;
    form.setFocus(name);
    return std::nullopt;
  }

  std::optional<Stop> select(Form& form, const std::string& name, LineReader& in) {
    const auto text = in.text();
    if (!text || text->empty()) return kParse;
    Control* control = form.find(name);
    if (control == nullptr) return noSuchControl(form, name, Action::Select);
    // The list is only read, for its items and the messages; the choice itself goes to the form as
    // an event, as a user's would.
    const auto* list = dynamic_cast<ComboBox*>(control);
    if (list == nullptr) return wrongKind(form, *control, Action::Select);
    int index = 0;
    // A text that is a whole number is taken as an index, quoted or not, so an item that itself
    // reads "3" has to be chosen by its place in the list.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), index);
    if (error != std::errc() || end != text->data() + text->size()) {
      index = -1;
      const auto wide = widen(*text);
      // Runs to the end without a break, so of several equal items the last is chosen. The match
      // is exact, including the case of letters.
      for (std::size_t i = 0; wide && i < list->items.size(); ++i)
        if (list->items[i] == *wide) index = static_cast<int>(i);
      if (index < 0) return Stop{name + " has no item \"" + *text + "\": " + itemList(*list)};
    }
    const EventStatus s = form.handle(ItemSelected{name, index});
    // An index from the script reaches the form untested. This answer is caught before status so
    // that the message can list the items there are.
    if (s == EventStatus::OutOfRange)
      return Stop{name + " has no item " + std::to_string(index) + ": " + itemList(*list)};
    return status(s, form, name, Action::Select);
  }

  std::string source_;
  std::ostream& errors_;
  std::optional<std::filesystem::path> file_;  // still to be read
  std::vector<std::string> lines_;
  // Index of the next line to run, from 0, over the whole script; the line number in messages is
  // one more.
  std::size_t next_ = 0;
  std::size_t reported_ = 0;  // the line where the window before this one ended
  bool stopped_ = false;
  std::optional<std::u16string> lastMessage_;
};

}  // namespace

// The source is only a label for the messages; nothing is opened under that name.
std::unique_ptr<Display> makeScriptDisplay(std::string script, std::string source,
                                           std::ostream& errors) {
  return std::make_unique<ScriptDisplay>(std::move(script), std::move(source), errors,
                                         std::nullopt);
}

std::unique_ptr<Display> makeScriptFileDisplay(const std::filesystem::path& file,
                                               std::ostream& errors) {
  // The name in UTF-8 becomes the label in messages. The file itself is first opened by runModal,
  // so one that cannot be read is reported when a window is shown, not here.
  const std::u8string name = file.u8string();
  return std::make_unique<ScriptDisplay>(
      std::string(), std::string(reinterpret_cast<const char*>(name.data()), name.size()), errors,
      file);
}

}  // namespace zorvanel::toolkit
