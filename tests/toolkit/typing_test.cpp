/*
 * Checks what keys, clicks and pasted text do to a field's text and caret, at two levels. The
 * first test runs a table of key names straight through the typing model, which edits a string and
 * a cursor owned by the caller. The second reads shared cases from a text file and sends them as
 * events to a form on the scripted display, so that the form's routing is covered as well. The
 * last one checks the status reported for refused and partly taken input. The key names mean the
 * same at both levels: "shift+" extends the selection, "@3" clicks at boundary 3, and other names
 * are keys or characters.
 */
#include "toolkit/typing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "resources/window_definition.hpp"
#include "tests/toolkit/typing_cases.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/displays/scripted_display.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {
namespace {

using testsupport::clickedBoundary;
using testsupport::typedCharacter;

// Ten positions: '#' takes a sign or a digit, 9 takes a digit, and the comma at 2 and the e at 7
// are literals the caret steps over. The 0 at the end of the mask is what an empty position reads
// as.
constexpr const char* kCoefficient = "#9,9999e#9;1;0";
// Eighteen positions, with literal colons at 2, 5 and 8.
constexpr const char* kTime = "99:99:99:999999999;1;0";

// One step of the cases' notation on the model itself (a click places the caret).
bool step(Typing& typing, std::string_view key) {
  const bool shift = key.starts_with("shift+");
  // "shift+" is six characters long. It has to go before the comparisons below, which know only
  // the bare key names.
  if (shift) key.remove_prefix(6);
  // clickedBoundary gives -1 for a step that is no click, so boundary 0 still counts as a click.
  if (const int at = clickedBoundary(key); at >= 0) {
    typing.place(static_cast<std::size_t>(at), shift);
  } else if (key == "Home" || key == "End" || key == "Left" || key == "Right") {
    typing.move(key == "Home"   ? CaretMove::Home
                : key == "End"  ? CaretMove::End
                : key == "Left" ? CaretMove::Left
                                : CaretMove::Right,
                shift);
  } else if (key == "BackSpace" || key == "Delete") {
    // True erases before the caret, false after it. The result tells whether there was anything to
    // erase: BackSpace at the start of the text returns false.
    return typing.erase(key == "BackSpace");
  } else if (key == "Tab") {
    // Leaving the field completes half-typed groups. A lone 3 in the exponent becomes 03, and
    // 1:2:5 becomes 01:02:05, but a lone 5 in the last group of the time becomes 500000000, as a
    // fraction.
    typing.leave();
  } else {
    return typing.type(typedCharacter(key));
  }
  // Clicks, caret moves and leaving count as taken even when nothing changes; only typing and
  // erasing can be refused.
  return true;
}

// Each row is one field, its keys in order and the state they leave. For example, 7 and 2 typed at
// caret 1 of +1,5000e+0 replace the 1 at position 1, step over the comma at 2 and replace the 5 at
// 3, which gives +7,2000e+0 with the caret at 4. BackSpace at caret 3 goes back over the same
// comma and empties position 1, leaving the caret there.
TEST(Typing, KeysMoveTheCaretAndChangeTheTextAsTheFieldTakesThem) {
  struct Case {
    const char* mask;  // "": a plain edit
    std::u16string before;
    std::size_t caret;
    // The other end of the selection. Equal to the caret it means no selection, and it may lie on
    // either side of the caret.
    std::size_t anchor;
    std::vector<std::string> keys;
    std::u16string after;
    std::size_t caretAfter;
    bool taken;  // the last key
  };
  // clang-format off
  const Case cases[] = {
      // A plain edit inserts at the caret, over the selection.
      {"", u"0", 0, 1, {"1", "comma", "5"}, u"1,5", 3, true},
      {"", u"abc", 1, 1, {"x"}, u"axbc", 2, true},
      {"", u"abc", 1, 1, {"BackSpace"}, u"bc", 0, true},
      {"", u"abc", 0, 0, {"BackSpace"}, u"abc", 0, false},
      {"", u"abc", 1, 1, {"Delete"}, u"ac", 1, true},
      {"", u"abcd", 1, 3, {"Delete"}, u"ad", 1, true},
      {"", u"abcd", 3, 1, {"Left"}, u"abcd", 1, true},         // a selection collapses
      {"", u"abcd", 1, 1, {"shift+End", "x"}, u"ax", 2, true},
      // A masked edit overwrites, stepping over its literals.
      {kCoefficient, u"+1,5000e+0", 1, 1, {"7", "2"}, u"+7,2000e+0", 4, true},
      {kCoefficient, u"+1,5000e+0", 2, 2, {"3"}, u"+1,3000e+0", 4, true},
      {kCoefficient, u"+1,5000e+0", 3, 3, {"BackSpace"}, u"+0,5000e+0", 1, true},
      {kCoefficient, u"+1,5000e+0", 0, 0, {"BackSpace"}, u"+1,5000e+0", 0, false},
      {kCoefficient, u"+1,5000e+0", 7, 7, {"Delete"}, u"+1,5000e00", 7, true},
      {kCoefficient, u"+1,5000e+0", 0, 10, {"Delete"}, u"00,0000e00", 0, true},
      {kCoefficient, u"+1,5000e+0", 4, 4, {"x"}, u"+1,5000e+0", 4, false},
      // Numbers as people type them.
      {kCoefficient, u"+0,0000e+0", 0, 10, {"1", "period", "5"}, u"01,5000e00", 4, true},
      {kCoefficient, u"+0,0000e+0", 0, 10, {"2", "e", "minus", "3"}, u"02,0000e-3", 10, true},
      {kCoefficient, u"+0,0000e+0", 0, 10, {"minus", "0", "period", "2", "5"}, u"-0,2500e00", 5, true},
      {kCoefficient, u"+0,0000e+0", 0, 10, {"1", "comma", "5", "E", "plus", "3"}, u"01,5000e+3", 10, true},
      {kCoefficient, u"+0,0000e+0", 0, 10, {"2", "e", "3", "Tab"}, u"02,0000e03", 10, true},
      {kCoefficient, u"+0,0000e+0", 0, 10, {"1", "2", "minus"}, u"12,0000e00", 2, false},  // no room
      {kCoefficient, u"01,5000e00", 5, 5, {"minus"}, u"-1,5000e00", 5, true},   // the mantissa's
      {kCoefficient, u"01,5000e03", 9, 9, {"minus"}, u"01,5000e-3", 9, true},   // the exponent's
      {kCoefficient, u"01,5000e00", 4, 4, {"period"}, u"01,5000e00", 4, false}, // one separator
      {"9#9.9", u"000.0", 0, 0, {"1", "minus", "period"}, u"1-0.0", 4, true},   // no sign moved
      {kTime, u"00:00:00:000000000", 0, 18, {"1", "colon", "2", "colon", "5", "Tab"},
       u"01:02:05:000000000", 8, true},
      {kTime, u"00:00:00:000000000", 0, 18, {"1", "colon", "2", "colon", "5", "colon", "5", "Tab"},
       u"01:02:05:500000000", 10, true},  // the nanoseconds read as a fraction
      {kTime, u"00:00:00:000000000", 18, 0, {"minus"}, u"00:00:00:000000000", 18, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask \"" << c.mask << "\", " << c.keys.size() << " keys, "
                                    << "the first " << c.keys.front());
    const EditMask mask(c.mask);
    // A copy, because the row is const and the model edits this string in place. The cursor below
    // is shared with the model in the same way, so both are read back directly after the keys.
    std::u16string text = c.before;
    TextCursor cursor{c.caret, c.anchor};
    Typing typing(text, cursor, &mask);
    bool taken = true;
    // Each key overwrites the result of the one before, so an earlier refusal in a row would show
    // only in the text and the caret.
    for (const std::string& key : c.keys) taken = step(typing, key);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(cursor.caret, c.caretAfter);
    // A refused key leaves a selection as it was.
    EXPECT_EQ(cursor.selection(), !c.taken && c.keys.size() == 1 && c.caret != c.anchor);
    EXPECT_EQ(taken, c.taken);
  }
}

// The cases the live tests type into both native displays, here as the events those
// displays send, into a form of the editor's definition.
TEST(Typing, TheLiveTestsSequencesGiveTheirTextsThroughTheFormsEvents) {
  const auto cases = testsupport::readTypingCases(ZORVANEL_TYPING_CASES);
  // The reader returns an empty list when the file can't be read. Without this check the loop
  // would have nothing to run and the test would pass.
  ASSERT_FALSE(cases.empty());
  std::optional<DisplayOverride> holder;
  ScriptedDisplay& screen = ScriptedDisplay::install(holder);
  Form form(application(), resources::editorWindow());
  screen.expectModal([&](ModalSession& s) {
    for (const testsupport::TypingCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "typing_cases.txt line " << c.line);
      auto* field = s.find<MaskEdit>(c.field);
      // A failed ASSERT leaves only the enclosing function, here the session's lambda, so the
      // cases after an unknown field name are not run.
      ASSERT_NE(field, nullptr);
      field->setText(c.before);
      for (std::string_view key : c.steps) {
        const bool shift = key.starts_with("shift+");
        if (shift) key.remove_prefix(6);
        const std::pair<std::string_view, Key> keys[] = {{"Home", Key::Home},
                                                         {"End", Key::End},
                                                         {"Left", Key::Left},
                                                         {"Right", Key::Right},
                                                         {"BackSpace", Key::Backspace},
                                                         {"Delete", Key::Delete},
                                                         {"Tab", Key::Tab}};
        const auto named = std::find_if(std::begin(keys), std::end(keys),
                                        [&](const auto& k) { return k.first == key; });
        // The order matters: clicks first, then named keys, and what is left is typed as a
        // character. A key name missing from the table above would reach typedCharacter and be
        // sent as the character 0.
        if (const int at = clickedBoundary(key); at >= 0)
          s.act(CaretPlaced{c.field, static_cast<std::size_t>(at), shift});
        else if (named != std::end(keys))
          s.act(KeyPressed{named->second, shift});
        else
          s.act(CharactersTyped{std::u16string(1, typedCharacter(key))});
      }
      EXPECT_EQ(field->text, c.after);
      EXPECT_EQ(field->cursor.caret, c.caret);
    }
  });
  form.showModal();
}

TEST(Typing, ARefusedKeyIsReportedAndAPasteEntersLikeTyping) {
  std::optional<DisplayOverride> holder;
  ScriptedDisplay& screen = ScriptedDisplay::install(holder);
  Form form(application(), resources::editorWindow());
  screen.expectModal([&](ModalSession& s) {
    ASSERT_EQ(s.act(CaretPlaced{"g", 0}), EventStatus::Done);
    EXPECT_EQ(s.form().focused(), s.find<Control>("g"));
    // With the caret placed at 0, shift+End selects the whole text, so the paste that follows
    // replaces it instead of adding to it.
    EXPECT_EQ(s.act(KeyPressed{Key::End, true}), EventStatus::Done);
    EXPECT_EQ(s.act(CharactersTyped{u"1.5"}), EventStatus::Done);
    // The pasted characters are entered one by one under the typing rules: 1 is moved up against
    // the comma, the dot acts as the separator and 5 becomes the first decimal.
    EXPECT_EQ(s.find<MaskEdit>("g")->text, u"01,5000e00");
    EXPECT_EQ(s.act(CharactersTyped{u"x"}), EventStatus::Refused);
    // Refused doesn't mean unchanged. The caret stands at 4 after the paste, so the 9 goes in
    // there and gives 01,5900e00 before the q is turned down.
    EXPECT_EQ(s.act(CharactersTyped{u"9q"}), EventStatus::Refused);  // the 9 is taken
    EXPECT_EQ(s.find<MaskEdit>("g")->text, u"01,5900e00");
    EXPECT_EQ(s.act(CaretPlaced{"Image1", 0}), EventStatus::WrongKind);
  });
  form.showModal();
}

}  // namespace
}  // namespace zorvanel::toolkit
