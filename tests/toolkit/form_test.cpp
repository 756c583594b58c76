/*
 * Drives a form through its whole life, from its definition to its destruction, with the user's
 * acts played by a script instead of a real window. A test that needs such acts queues a session
 * function with expectModal, and the next showModal runs it. Inside, an act on the session passes
 * through the form to a control's handler and comes back as an EventStatus. The script must be
 * queued before showModal, since a form shown with none waiting ends through its close box.
 * Handlers write to counters and lists that are checked after showModal returns, which also shows
 * that the script really ran.
 */
#include "toolkit/form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/toolkit/test_window.hpp"
#include "toolkit/display.hpp"
#include "toolkit/displays/scripted_display.hpp"

namespace zorvanel::toolkit {
namespace {

using test::kTestWindow;
using test::testPictures;

// A form of the test window with its events counted, on a scripted display.
class FormTest : public ::testing::Test {
 protected:
  // The body attaches the three form events after the form is built, so the list starts empty in a
  // test. Handlers for single controls are left to the tests.
  FormTest()
      : screen(ScriptedDisplay::install(holder)), form(application(), kTestWindow, testPictures) {
    form.onCreate = [this] { events.push_back("create"); };
    form.onClose = [this] { events.push_back("close"); };
    form.onDestroy = [this] { events.push_back("destroy"); };
  }

  // Members are built in the order they are declared: the holder must exist before install fills
  // it, and the scripted display must be in place before the form is built. Destruction runs the
  // other way, so the form goes while its display is still installed.
  std::optional<DisplayOverride> holder;
  ScriptedDisplay& screen;
  Form form;
  std::vector<std::string> events;
};

// Compares the built form with the rows of kTestControls and kTestWindow. A change to a row there
// has to be matched here.
TEST_F(FormTest, IsBuiltFromItsDefinition) {
  EXPECT_EQ(form.className, "TTestWindow");
  EXPECT_EQ(form.caption, u"Test window");
  EXPECT_EQ(form.clientWidth, 370);
  EXPECT_EQ(form.helpContext, 8);
  EXPECT_EQ(form.controls().size(), std::size(test::kTestControls));

  Edit* name = form.find<Edit>("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, u"start");
  // The table gives the parent as the name "Box"; the built control holds a pointer to that very
  // control.
  EXPECT_EQ(name->parent, form.find("Box"));
  EXPECT_EQ(name->alignment, Alignment::Right);
  EXPECT_EQ(name->colour, kWindowBackground);  // left to the toolkit: an edit is white
  EXPECT_EQ(form.find<MaskEdit>("Coef")->text, u"+1,5000e-3");
  // The definition gives this field an empty text, so what shows is the blank text of its mask:
  // zeros between the colons.
  EXPECT_EQ(form.find<MaskEdit>("Time")->text, u"00:00:00:000000000");
  EXPECT_FALSE(form.find<Button>("Later")->enabled);
  EXPECT_EQ(form.defaultButton(), form.find<Button>("Ok"));
  // The table writes this colour as 0x0000FFFF with red in the low byte, so the match with kYellow
  // also checks that the bytes are put in the toolkit's order.
  EXPECT_EQ(form.find<Label>("Title")->colour, kYellow);
  EXPECT_EQ(form.find<ToggleButton>("Power")->fontColour, kWhite);
  EXPECT_EQ(form.find<SpeedButton>("Slot")->tag, 7);
  EXPECT_EQ(form.find<SpeedButton>("Slot")->glyph.width, 16);
  // The bitmap has one white pixel at column 3 of row 2. Its black neighbour at column 4 shows
  // that the picture is neither shifted nor filled with one colour.
  EXPECT_EQ(form.find<Image>("Screen")->canvas.pixel(3, 2), kWhite);
  EXPECT_EQ(form.find<Image>("Screen")->canvas.pixel(4, 2), kBlack);
}

TEST_F(FormTest, LookUpIsByNameAndKind) {
  EXPECT_EQ(form.find("Nothing"), nullptr);
  // A name that exists but belongs to another kind gives null, just like an unknown name, so a
  // caller can't tell the two apart from the result.
  EXPECT_EQ(form.find<Button>("Name"), nullptr);  // an edit, not a button
  EXPECT_NE(form.find<Control>("Name"), nullptr);
}

TEST_F(FormTest, FormEventsRunOnceEachInTheirOrder) {
  // Called twice on purpose: the second create, like the second destroy below, must add nothing to
  // the event list.
  form.create();
  form.create();
  EXPECT_EQ(form.showModal(), CloseReason::CloseBox);  // no session: the close box
  form.close();                                        // already closed: nothing
  form.destroy();
  form.destroy();
  EXPECT_EQ(events, (std::vector<std::string>{"create", "close", "destroy"}));
  EXPECT_EQ(screen.formsShown(), (std::vector<std::string>{"TTestWindow"}));
}

TEST_F(FormTest, TheWindowsCodeCanCloseItAndShowItAgain) {
  // The same handler ends both showings, once by a click and once by a key, so a handler stays
  // attached when the form closes.
  form.find<Button>("Ok")->onClick = [this] { form.close(); };
  // Sessions are used up in the order they are queued, one for each showModal. In the second,
  // Enter reaches Ok because the form opens with its first tab stop focused, and Ok is also the
  // default button.
  screen.expectModal([](ModalSession& s) { EXPECT_EQ(s.click("Ok"), EventStatus::Done); });
  screen.expectModal([](ModalSession& s) { EXPECT_EQ(s.press(Key::Enter), EventStatus::Done); });
  // Closing from a handler is reported as Code, where the user's close box gives CloseBox. Both
  // raise onClose.
  EXPECT_EQ(form.showModal(), CloseReason::Code);
  EXPECT_EQ(form.showModal(), CloseReason::Code);
  EXPECT_EQ(events, (std::vector<std::string>{"close", "close"}));
  EXPECT_FALSE(form.running());
}

TEST_F(FormTest, ActsOnAClosedFormAreRefused) {
  // The session goes on after the form has closed, so later acts can be tried. They must return
  // Closed without raising onClose again, which the single entry in the list confirms.
  screen.expectModal([](ModalSession& s) {
    EXPECT_EQ(s.closeBox(), EventStatus::Done);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.click("Ok"), EventStatus::Closed);
    EXPECT_EQ(s.closeBox(), EventStatus::Closed);
  });
  form.showModal();
  EXPECT_EQ(events, (std::vector<std::string>{"close"}));
  // An event handed straight to the form, outside any session, gets the same answer as one that
  // comes after closing.
  EXPECT_EQ(form.handle(Clicked{"Ok"}), EventStatus::Closed);  // not running
}

TEST_F(FormTest, EachControlTakesItsOwnInput) {
  int clicks = 0;
  int changes = 0;
  std::vector<Point> moves;
  form.find<CheckBox>("Gen")->onClick = [&] { ++clicks; };
  form.find<ToggleButton>("Power")->onClick = [&] { ++clicks; };
  form.find<ComboBox>("List")->onClick = [&] { ++clicks; };
  form.find<Image>("Screen")->onMouseMove = [&](int x, int y) { moves.push_back({x, y}); };
  form.find<Image>("Screen")->onClick = [&] { ++clicks; };
  auto* list = form.find<ComboBox>("List");
  list->add(u"None");
  list->add(u"Exp");
  // The list's onClick is already attached here, yet the final count has no room for this call: a
  // selection made by the program raises no click, while the user's selection below does.
  list->select(0);
  screen.expectModal([&](ModalSession& s) {
    EXPECT_EQ(s.click("Gen"), EventStatus::Done);
    EXPECT_TRUE(s.find<CheckBox>("Gen")->checked);
    // check asks for a state, not for a press. Asking for the state the box already has succeeds
    // but runs no handler, so it adds nothing to the count.
    EXPECT_EQ(s.check("Gen", true), EventStatus::Done);  // already checked: no click
    EXPECT_EQ(s.check("Gen", false), EventStatus::Done);
    EXPECT_FALSE(s.find<CheckBox>("Gen")->checked);

    EXPECT_EQ(s.click("Power"), EventStatus::Done);
    EXPECT_TRUE(s.find<ToggleButton>("Power")->down);
    EXPECT_EQ(s.click("Power"), EventStatus::Done);
    EXPECT_FALSE(s.find<ToggleButton>("Power")->down);

    EXPECT_EQ(s.select("List", 1), EventStatus::Done);
    EXPECT_EQ(list->itemIndex, 1);
    EXPECT_EQ(list->text, u"Exp");
    // The list holds two items, so 1 is the last valid index. The refused act leaves the text at
    // the earlier choice, as the check after the next act shows.
    EXPECT_EQ(s.select("List", 2), EventStatus::OutOfRange);
    EXPECT_EQ(s.type("List", u"Ln"), EventStatus::WrongKind);  // not typeable
    EXPECT_EQ(list->text, u"Exp");

    EXPECT_EQ(s.type("Name", u"typed"), EventStatus::Done);
    EXPECT_EQ(s.find<Edit>("Name")->text, u"typed");
    EXPECT_EQ(s.type("Coef", u"-2"), EventStatus::Done);
    // The typed text passes through the field's mask: the sign and the 2 take the first two
    // positions, the comma and the e are literals, and the untouched positions read 0.
    EXPECT_EQ(s.find<MaskEdit>("Coef")->text, u"-2,0000e00");
    EXPECT_EQ(s.type("Ok", u"x"), EventStatus::WrongKind);
    EXPECT_EQ(s.click("Time"), EventStatus::Done);  // an edit takes the focus
    EXPECT_EQ(s.form().focused(), s.find<Control>("Time"));
    EXPECT_EQ(s.click("Knob"), EventStatus::WrongKind);  // a dial is turned
    EXPECT_EQ(s.click("List"), EventStatus::WrongKind);  // a list is chosen from

    // One click at a point gives both a mouse move to (5, 6) and a click, so both of the image's
    // handlers run and the pointer position is stored.
    EXPECT_EQ(s.clickAt("Screen", 5, 6), EventStatus::Done);
    EXPECT_EQ(s.find<Image>("Screen")->pointer, (Point{5, 6}));
  });
  form.showModal();
  EXPECT_EQ(clicks, 6);  // box twice, toggle twice, list once, image once
  EXPECT_EQ(moves, (std::vector<Point>{{5, 6}}));
  EXPECT_EQ(changes, 0);
}

TEST_F(FormTest, DisabledControlsAndThoseInADisabledParentRefuseInput) {
  int clicks = 0;
  form.find<Button>("Later")->onClick = [&] { ++clicks; };
  screen.expectModal([&](ModalSession& s) {
    EXPECT_EQ(s.click("Later"), EventStatus::Disabled);
    // Inner is enabled in its own row of the table. Only its parent Side is disabled, so the
    // refusal shows that the parents are looked at too.
    EXPECT_EQ(s.type("Inner", u"x"), EventStatus::Disabled);  // its panel is disabled
    EXPECT_EQ(s.find<Edit>("Inner")->text, u"inside");
    EXPECT_EQ(s.click("Missing"), EventStatus::NoSuchControl);
    // The flag is read when the act arrives, so a change made in the middle of a session counts
    // from the next act on.
    s.find<Button>("Later")->enabled = true;
    EXPECT_EQ(s.click("Later"), EventStatus::Done);
    s.find<Button>("Ok")->enabled = false;
    // The click on Later left it focused, and Enter presses a focused button before it considers
    // the default one. Moving to an edit makes the next Enter go to Ok.
    EXPECT_EQ(s.click("Name"), EventStatus::Done);          // off the focused Later
    EXPECT_EQ(s.press(Key::Enter), EventStatus::Disabled);  // the default button is off
  });
  form.showModal();
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, ADialRaisesItsChangeOnlyOnceAttachedAndOnlyWhenItMoves) {
  auto* knob = form.find<Dial>("Knob");
  std::vector<int> seen;
  knob->setPosition(35);  // nothing attached yet
  knob->onChange = [&] { seen.push_back(knob->position); };
  knob->setPosition(35);   // no move
  // The program's position is limited to the range, so 140 becomes 100 and is seen as a change
  // from 35. A user's turn to 101 is refused instead, as checked below.
  knob->setPosition(140);  // limited to 100
  screen.expectModal([&](ModalSession& s) {
    EXPECT_EQ(s.turn("Knob", 13), EventStatus::Done);
    // The dial already stands at 13, so the turn succeeds without raising onChange. That is why 13
    // is seen once.
    EXPECT_EQ(s.turn("Knob", 13), EventStatus::Done);
    EXPECT_EQ(s.turn("Knob", 101), EventStatus::OutOfRange);
    EXPECT_EQ(s.turn("Gen", 5), EventStatus::WrongKind);
  });
  form.showModal();
  EXPECT_EQ(seen, (std::vector<int>{100, 13}));
}

TEST_F(FormTest, TabWalksTheTabOrderThroughGroupsSkippingWhatCannotBeUsed) {
  std::vector<std::string> order;
  // This list holds the disabled Later and Inner as well; skipping them is left to focusNext.
  // Controls with tab order -1 are absent, and so are Box and Side themselves, which only lend
  // their place to their children.
  for (const Control* c : form.tabOrder()) order.push_back(c->name);
  // The form's stops by tab order, the group's children at the group's place (2), the
  // disabled panel's child at the panel's (7).
  EXPECT_EQ(order, (std::vector<std::string>{"Ok", "Later", "Coef", "Name", "Time", "Gen", "List",
                                             "Power", "Knob", "Inner"}));
  ASSERT_TRUE(form.setFocus("Ok"));
  std::vector<std::string> visited;
  // Eight of the ten stops can be used, so nine steps from Ok go once round, back to Ok, and one
  // further to Coef. This covers the wrap at the end.
  for (int i = 0; i < 9; ++i) {
    form.focusNext();
    visited.push_back(form.focused()->name);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Coef", "Name", "Time", "Gen", "List", "Power",
                                               "Knob", "Ok", "Coef"}));
  // Backwards from Coef, the first step skips the disabled Later and reaches Ok; the second wraps
  // to the last usable stop, Knob, past the disabled Inner.
  form.focusNext(true);
  form.focusNext(true);
  EXPECT_EQ(form.focused()->name, "Knob");
  EXPECT_FALSE(form.setFocus("Later"));  // disabled
  EXPECT_EQ(form.focused()->name, "Knob");
}

TEST_F(FormTest, TheKeyboardPressesFocusesAndNeverLosesTheFocus) {
  int ok = 0;
  int later = 0;
  int power = 0;
  form.find<Button>("Ok")->onClick = [&] { ++ok; };
  form.find<Button>("Later")->onClick = [&] { ++later; };
  form.find<ToggleButton>("Power")->onClick = [&] { ++power; };
  auto* list = form.find<ComboBox>("List");
  list->add(u"None");
  list->add(u"Exp");
  list->select(0);
  screen.expectModal([&](ModalSession& s) {
    // Opened with its first tab stop focused.
    EXPECT_EQ(s.form().focused(), s.find<Control>("Ok"));
    // Alt with the underlined letter presses its control, in either case; none: nothing.
    EXPECT_EQ(s.act(AcceleratorPressed{u'o'}), EventStatus::Done);
    // No caption underlines a q, so the key finds no control and must press nothing.
    EXPECT_EQ(s.act(AcceleratorPressed{u'q'}), EventStatus::NoSuchControl);
    // Enter presses the focused button; from an edit or a box, the default one.
    s.find<Button>("Later")->enabled = true;
    ASSERT_TRUE(s.form().setFocus("Later"));
    EXPECT_EQ(s.press(Key::Enter), EventStatus::Done);
    ASSERT_TRUE(s.form().setFocus("Gen"));
    EXPECT_EQ(s.press(Key::Enter), EventStatus::Done);
    // Enter went to the default button, so the box it was pressed on must be unchanged. Space
    // below does toggle it.
    EXPECT_FALSE(s.find<CheckBox>("Gen")->checked);
    // Space does what a click does on a box, a button, a sticky button.
    EXPECT_EQ(s.press(Key::Space), EventStatus::Done);
    EXPECT_TRUE(s.find<CheckBox>("Gen")->checked);
    ASSERT_TRUE(s.form().setFocus("Power"));
    EXPECT_EQ(s.press(Key::Space), EventStatus::Done);
    EXPECT_TRUE(s.find<ToggleButton>("Power")->down);
    // A list moves along its items with the arrows, a dial turns.
    ASSERT_TRUE(s.form().setFocus("List"));
    EXPECT_EQ(s.press(Key::Down), EventStatus::Done);
    EXPECT_EQ(list->itemIndex, 1);
    ASSERT_TRUE(s.form().setFocus("Knob"));
    EXPECT_EQ(s.act(KeyPressed{Key::PageUp}), EventStatus::Done);
    // PageUp moves the dial by a larger step than one unit: a single press brings it to 10.
    EXPECT_EQ(s.find<Dial>("Knob")->position, 10);
    // A control disabled under the focus hands it to the next tab stop, not the first.
    s.find<Button>("Later")->onClick = [&] { s.find<Button>("Later")->enabled = false; };
    // The handler attached just above replaced the one that counts, so this press isn't counted
    // and later stays at 1. It disables its own button while that button has the focus.
    ASSERT_TRUE(s.form().setFocus("Later"));
    EXPECT_EQ(s.press(Key::Space), EventStatus::Done);
    EXPECT_EQ(s.form().focused(), s.find<Control>("Coef"));
    // The edit the focus comes to by Tab has its text selected: typing replaces it.
    ASSERT_TRUE(s.form().setFocus("Coef"));
    EXPECT_EQ(s.press(Key::Tab), EventStatus::Done);
    EXPECT_EQ(s.act(CharactersTyped{u"ab"}), EventStatus::Done);
    // Name held "start" from its definition. Only the typed letters remain, because Tab selected
    // the old text and the first letter replaced it.
    EXPECT_EQ(s.find<Edit>("Name")->text, u"ab");
  });
  form.showModal();
  EXPECT_EQ(ok, 2);  // Alt+O, and Enter from the box
  EXPECT_EQ(later, 1);
  EXPECT_EQ(power, 1);
}

TEST_F(FormTest, HelpGoesToTheFormsHandler) {
  std::intptr_t data = 0;
  // The handler receives the help context as its data and turns the request down, so requestHelp
  // returns false. With no handler attached, the request goes through and returns true.
  form.onHelp = [&](std::uint16_t, std::intptr_t d, bool& callHelp) {
    data = d;
    callHelp = false;
    return false;
  };
  EXPECT_FALSE(form.requestHelp());
  EXPECT_EQ(data, 8);  // the help context
  form.onHelp = nullptr;
  EXPECT_TRUE(form.requestHelp());
}

TEST_F(FormTest, MessageBoxesAndCursorShapesReachTheDisplay) {
  form.find<Button>("Ok")->onClick = [] {
    application().messageBox(u"Bad number", u"Zorvanel");
    application().setCursor(Cursor::HandPoint);
  };
  screen.expectModal([](ModalSession& s) { s.click("Ok"); });
  // This box is shown before any form runs, so its record carries an empty form name. The box
  // raised inside the click handler carries the class name of the running form.
  application().messageBox(u"outside", u"t");
  form.showModal();
  ASSERT_EQ(screen.messageBoxes().size(), 2u);
  EXPECT_EQ(screen.messageBoxes()[0].form, "");
  EXPECT_EQ(screen.messageBoxes()[1].form, "TTestWindow");
  EXPECT_EQ(screen.messageBoxes()[1].title, u"Zorvanel");
  EXPECT_EQ(screen.messageBoxes()[1].text, u"Bad number");
  EXPECT_EQ(application().cursor(), Cursor::HandPoint);
  EXPECT_EQ(screen.cursors(), (std::vector<Cursor>{Cursor::HandPoint}));
  // The application keeps the cursor shape between calls, so it is put back here; otherwise the
  // hand would stay set for the tests that follow.
  application().setCursor(Cursor::Default);
}

TEST_F(FormTest, AFormShownFromAHandlerRunsInsideTheOuterOne) {
  Form inner(application(), kTestWindow);
  // Both forms come from the same definition, so a different class name is needed to tell them
  // apart in formsShown.
  inner.className = "TInner";
  form.find<Button>("Ok")->onClick = [&] {
    // The only queued session belongs to the outer form and is already running, so the inner form
    // finds none and ends through its close box. The outer form then becomes the active one again
    // and stays open.
    EXPECT_EQ(inner.showModal(), CloseReason::CloseBox);
    EXPECT_EQ(application().activeForm(), &form);
  };
  screen.expectModal([&](ModalSession& s) {
    EXPECT_EQ(application().activeForm(), &form);
    s.click("Ok");
    EXPECT_FALSE(s.closed());
  });
  form.showModal();
  EXPECT_EQ(screen.formsShown(), (std::vector<std::string>{"TTestWindow", "TInner"}));
  EXPECT_EQ(application().activeForm(), nullptr);
}

TEST(NoDisplay, ClosesEveryFormAtOnceThroughItsCloseBox) {
  // The override replaces the current display while this object lives. It is made before the form,
  // so the form is destroyed first.
  DisplayOverride none(makeNoDisplay());
  EXPECT_EQ(display().name(), "none");
  Form form(application(), kTestWindow);
  int closes = 0;
  form.onClose = [&] { ++closes; };
  EXPECT_EQ(form.showModal(), CloseReason::CloseBox);
  EXPECT_EQ(closes, 1);
  application().messageBox(u"text", u"title");  // returns at once
  application().processMessages();
}

}  // namespace
}  // namespace zorvanel::toolkit
