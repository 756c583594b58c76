// The amplitude-and-phase dialog opened by MakeCompo and ChangeCompo, driven step by step
// by the scripted display. The library's code runs in this program; the number-text
// module is loaded by path, as the host loads it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "UTpsAmp/tps_amp.hpp"
#include "testhost/test_host.hpp"
#include "toolkit/displays/scripted_display.hpp"

namespace zorvanel::dialog {
namespace {

using namespace zorvanel::testhost;
using toolkit::CheckBox;
using toolkit::Control;
using toolkit::EventStatus;
using toolkit::ModalSession;

// Drives the dialog through MakeCompo and ChangeCompo and checks what it leaves behind in the
// zone, the component record and the messages to the host window. The fixture owns the host's
// arrays, the window and the loaded number-text module, whose handle the dialog finds in the
// library array. A test first queues a callback with expectModal, then calls place() or edit();
// the callback runs while the dialog is open, typing and clicking. A callback that returns without
// validating ends the dialog like the close box. Derived fixtures swap in number-text modules that
// lack or change one function.
constexpr std::uint16_t kIndex = 1;
constexpr std::uint16_t kEnglish = 9;

class Dialog : public ::testing::Test {
 protected:
  // The module name is a parameter so that derived fixtures can run the same set-up against
  // another number-text module. Thirty-one parameters are enough to include index 22, which
  // chooses the window.
  explicit Dialog(const std::string& numberText = "Bexlumar")
      : numberText_(moduleDirectory() / moduleFileName(numberText)),
        components(2),
        libraries(3),
        parameters(31) {
    screen = &toolkit::ScriptedDisplay::install(display_);
    setLibraryEntry(libraries[0], "zorvanel.dll", 1);
    // This entry carries a real module handle, the one the dialog's number functions come from.
    // The handles 1 and 2 around it are plain numbers that merely tell the entries apart.
    setLibraryEntry(libraries[1], "bexlumar.dll", numberText_->handle());
    setLibraryEntry(libraries[2], "other.dll", 2);
    // The rank and the type text below supply the "Ins3" at the end of the expected caption.
    components[kIndex].RangCompo = 3;
    std::copy_n(u"Ins", 3, components[kIndex].RTypCompo);  // as placed
    PElectro(window.handle(), window.handle(), kEnglish, libraries.variable());
  }

  // True when the dialog was validated; the close box or a failed validation gives false. The zone
  // is passed directly and is linked to the component on validation.
  bool place() {
    return MakeCompo(window.handle(), kIndex, components.variable(), libraries.variable(),
                     parameters.variable(), &zone, kEnglish) != 0;
  }
  // ChangeCompo takes no zone argument and finds it through the component, so the zone must be
  // linked first; with RPtr at 0 no window opens. The result is false even after a successful
  // validation, so tests check the zone instead.
  bool edit() {
    linkZone(components[kIndex], zone);
    return ChangeCompo(window.handle(), kIndex, 0, components.variable(), libraries.variable(),
                       parameters.variable(), kEnglish) != 0;
  }

  // The notices sent to the host window, as (wParam, lParam) pairs.
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> notices() const {
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> found;
    for (const Message& m : window.messages())
      if (m.id == ZV_MSG_NOTICE) found.emplace_back(m.wParam, m.lParam);
    return found;
  }
  std::vector<std::u16string> reports() const {
    std::vector<std::u16string> found;
    for (const Message& m : window.messages())
      if (m.id == ZV_MSG_SHOW_ERROR) found.push_back(m.shownText);
    return found;
  }

  // Returns a reference to the control's live text. A misspelt or missing control throws, which
  // fails the test with the control's name instead of dereferencing null.
  static std::u16string& textOf(ModalSession& s, std::string_view name) {
    Control* control = s.form().find(name);
    if (control == nullptr) throw std::runtime_error("no control " + std::string(name));
    return control->text;
  }
  static bool checked(ModalSession& s) { return s.find<CheckBox>("CheckGen2")->checked; }
  // The four fields end up, in this order, in Dpt[0], Dpt[1], Dpt[2] and ResInt.
  static void fill(ModalSession& s, std::u16string_view amplitude, std::u16string_view phase,
                   std::u16string_view frequency, std::u16string_view resistance) {
    EXPECT_EQ(s.type("Er", amplitude), EventStatus::Done);
    EXPECT_EQ(s.type("Ea", phase), EventStatus::Done);
    EXPECT_EQ(s.type("Efr", frequency), EventStatus::Done);
    EXPECT_EQ(s.type("Eri", resistance), EventStatus::Done);
  }

  // Members are destroyed in reverse order, so the host arrays and the window go first, then the
  // module is released, and the display override goes last. The module thus outlives the library
  // entry that holds its handle.
  std::optional<toolkit::DisplayOverride> display_;
  std::optional<LoadedModule> numberText_;
  toolkit::ScriptedDisplay* screen = nullptr;
  HostWindow window;
  HostArrayBuffer<AComposant> components;
  HostArrayBuffer<TabLibDll> libraries;
  HostArrayBuffer<double> parameters;
  TZonePar zone{};
};

TEST_F(Dialog, CreateModeOpensEmptyAndValidationFillsAndLinksTheZone) {
  // Distinct values in fields the dialog does not own, compared again after validation to show
  // that it writes its own fields and not the whole zone.
  zone.Ipt = 7;
  zone.Ifnc = 4;
  zone.Dpt[3] = 9.0;
  zone.Dfnc[0] = 5;
  std::memset(zone.Padding, 0xAB, sizeof zone.Padding);
  screen->expectModal([&](ModalSession& s) {
    EXPECT_EQ(s.form().className, "TFenTpsElec");
    EXPECT_EQ(s.form().caption, u"Generator of current Ins3");
    EXPECT_EQ(textOf(s, "LEr"), u"Amplitude");
    EXPECT_EQ(textOf(s, "LEa"), u"Phase");
    EXPECT_EQ(textOf(s, "LEri"), u"Internal R");
    EXPECT_EQ(textOf(s, "LEfr"), u"Hz");
    EXPECT_EQ(textOf(s, "CheckGen2"), u"Generator");
    EXPECT_EQ(textOf(s, "Valider2"), u"O&k");
    for (const char* field : {"Er", "Ea", "Efr", "Eri"}) EXPECT_EQ(textOf(s, field), u"0");
    EXPECT_FALSE(checked(s));
    // The terminal count is already in the component while the window is open, but the zone is not
    // linked until validation.
    EXPECT_EQ(components[kIndex].RNbBorn, ZV_TERMINAL_COUNT);
    EXPECT_EQ(components[kIndex].RPtr, 0u);

    // The record the window was handed.
    auto& dialog = dynamic_cast<TFenTpsElec&>(s.form());
    const TVarTps& record = *dialog.PFenUTT;
    EXPECT_EQ(record.PFenTpsElec, &dialog);
    EXPECT_EQ(record.INbrComposant, kIndex);
    EXPECT_FALSE(record.CreaModif);
    EXPECT_EQ(record.Pz, &zone);
    // The record holds the host's own array variables, not copies, hence the comparison of
    // addresses.
    EXPECT_EQ(record.PA, components.variable());
    EXPECT_EQ(record.PD, libraries.variable());
    EXPECT_EQ(record.Par, parameters.variable());

    // A comma and a dot are mixed on purpose: both separators must be read.
    fill(s, u"1,5", u"0.25", u"50", u"47");
    EXPECT_EQ(s.check("CheckGen2", true), EventStatus::Done);
    EXPECT_EQ(s.click("Valider2"), EventStatus::Done);
    EXPECT_TRUE(s.closed());
  });
  EXPECT_TRUE(place());

  EXPECT_EQ(zone.Dpt[0], 1.5);
  EXPECT_EQ(zone.Dpt[1], 0.25);
  EXPECT_EQ(zone.Dpt[2], 50.0);
  EXPECT_EQ(zone.ResInt, 47.0);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);
  // A ticked box is stored as -1 and an unticked one as 1.
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_SENSE], -1);
  // The rest of the zone is not the dialog's.
  EXPECT_EQ(zone.Ipt, 7);
  EXPECT_EQ(zone.Ifnc, 4);
  EXPECT_EQ(zone.Dpt[3], 9.0);
  EXPECT_EQ(zone.Dfnc[0], 5);
  EXPECT_EQ(zone.Padding[3], 0xAB);

  const AComposant& component = components[kIndex];
  EXPECT_EQ(component.RPtr, reinterpret_cast<std::uintptr_t>(&zone));
  EXPECT_EQ(component.RLgPtr, ZV_ZONE_SIZE);
  EXPECT_EQ(component.RNbBorn, ZV_TERMINAL_COUNT);
  EXPECT_EQ(component.RInterdit, ZV_RINTERDIT_AT_REST);
  // Placing sends one notice, at the end; editing sends (27, 0) on opening and (27, 1) on closing.
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(notices(), (decltype(notices()){{27, 1}}));
  EXPECT_EQ(screen->formsShown(), std::vector<std::string>{"TFenTpsElec"});
}

// The records a placing closed by the close box leaves are checked through the loaded
// module (tests/host/exports/editing_test.cpp); here, what the dialog leaves of the zone.
TEST_F(Dialog, CloseBoxInCreateModeLeavesTheZoneAndLinksNothing) {
  // Nonzero values, so that a dialog clearing the zone on cancel would be noticed.
  zone.Dpt[0] = 3.0;
  zone.ResInt = 12.0;
  const TZonePar before = zone;
  EXPECT_FALSE(place());  // no session: the close box
  EXPECT_EQ(std::memcmp(&zone, &before, sizeof zone), 0);
  EXPECT_EQ(components[kIndex].RPtr, 0u);
  EXPECT_EQ(components[kIndex].RLgPtr, 0);
  EXPECT_EQ(components[kIndex].RInterdit, ZV_RINTERDIT_AT_REST);
  EXPECT_EQ(notices(), (decltype(notices()){{27, 1}}));
}

TEST_F(Dialog, EditModeShowsTheZoneAndTheGeneratorBox) {
  // Of these values, 1 alone leaves the box unticked; 0 shows as ticked just like -1.
  const struct {
    std::int32_t sense;
    bool checked;
  } cases[] = {{1, false}, {-1, true}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sense);
    // The notices are compared as a complete list, so those of the previous round must go first.
    window.clear();
    zone.Dpt[0] = 2.5;
    zone.Dpt[1] = -0.5;
    zone.Dpt[2] = 60.0;
    zone.ResInt = 100.0;
    zone.Dfnc[ZV_DFNC_SENSE] = c.sense;
    const TZonePar before = zone;
    screen->expectModal([&](ModalSession& s) {
      EXPECT_EQ(textOf(s, "Er"), u"2,5");
      EXPECT_EQ(textOf(s, "Ea"), u"-0,5");
      EXPECT_EQ(textOf(s, "Efr"), u"60");
      EXPECT_EQ(textOf(s, "Eri"), u"100");
      EXPECT_EQ(checked(s), c.checked);
      EXPECT_TRUE(dynamic_cast<TFenTpsElec&>(s.form()).PFenUTT->CreaModif);
      // The edited mark holds while the window is open and is taken back on closing, whether or
      // not anything was validated.
      EXPECT_EQ(components[kIndex].RInterdit, ZV_RINTERDIT_EDITED);
      EXPECT_EQ(notices(), (decltype(notices()){{27, 0}}));
    });
    EXPECT_FALSE(edit());
    EXPECT_EQ(std::memcmp(&zone, &before, sizeof zone), 0);
    EXPECT_EQ(components[kIndex].RInterdit, ZV_RINTERDIT_AT_REST);
    EXPECT_EQ(notices(), (decltype(notices()){{27, 0}, {27, 1}}));
  }
}

TEST_F(Dialog, EditModeValidationOverwritesInPlaceAndStillReturnsFalse) {
  const struct {
    bool check;
    std::int32_t sense;
  } cases[] = {{true, -1}, {false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sense);
    // Starting values that validation must replace: 0 becomes 1, and 7 is neither of the two
    // senses it writes.
    zone.Dfnc[ZV_DFNC_POWER] = 0;
    zone.Dfnc[ZV_DFNC_SENSE] = 7;
    screen->expectModal([&](ModalSession& s) {
      fill(s, u"4", u"1", u"400", u"1");
      EXPECT_EQ(s.check("CheckGen2", c.check), EventStatus::Done);
      EXPECT_EQ(s.press(toolkit::Key::Enter), EventStatus::Done);  // the default button
      EXPECT_TRUE(s.closed());
    });
    EXPECT_FALSE(edit());
    EXPECT_EQ(zone.Dpt[0], 4.0);
    EXPECT_EQ(zone.Dpt[2], 400.0);
    EXPECT_EQ(zone.ResInt, 1.0);
    EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);
    EXPECT_EQ(zone.Dfnc[ZV_DFNC_SENSE], c.sense);
    EXPECT_EQ(components[kIndex].RPtr, reinterpret_cast<std::uintptr_t>(&zone));
  }
}

TEST_F(Dialog, ResistanceAndNumberTexts) {
  // NaN compares unequal to everything, itself included, so a Dpt[0] that validation failed to
  // write cannot pass the check below.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::u16string typed;
    double amplitude;  // what the same text gives as an amplitude
    // A resistance below 1, or a text that is no number, is stored as 1e15: "0,5" is a valid
    // amplitude of 0.5 but gives 1e15 here, while "1" stays 1. In the long rows the 5 is unit
    // 5000, which is cut off and leaves zero, or unit 4999, which survives.
    double resistance;
  } cases[] = {
      {u"0,5", 0.5, 1e15},
      {u"1", 1.0, 1.0},
      {u"1e12", 1e12, 1e12},
      {u"abc", 0.0, 1e15},
      {u"0", 0.0, 1e15},
      {u" 2.5 ", 2.5, 2.5},
      {std::u16string(4999, u'0') + u"5", 0.0, 1e15},  // cut to 4999 units
      {std::u16string(4998, u'0') + u"5", 5.0, 5.0},
  };
  for (const auto& c : cases) {
    // The first twelve units are enough to name the case; the long rows would flood the trace.
    SCOPED_TRACE(utf8(c.typed.substr(0, 12)));
    zone.Dpt[0] = nan;
    screen->expectModal([&](ModalSession& s) {
      fill(s, c.typed, u"0", u"0", c.typed);
      s.click("Valider2");
    });
    EXPECT_TRUE(place());
    EXPECT_EQ(zone.Dpt[0], c.amplitude);
    EXPECT_EQ(zone.ResInt, c.resistance);
  }
}

// From 1e10 up the field shows "0", and 9999999999 is still shown as it is.
TEST_F(Dialog, LargeAndMissingResistancesReopenAsZero) {
  const struct {
    double stored;
    std::u16string shown;
  } cases[] = {{1e12, u"0"}, {1e15, u"0"}, {1e10, u"0"}, {9999999999.0, u"9999999999"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    zone.ResInt = c.stored;
    screen->expectModal([&](ModalSession& s) {
      EXPECT_EQ(textOf(s, "Eri"), c.shown);
      s.click("Valider2");  // untouched
    });
    edit();
    // Validating the untouched "0" runs into the rule for resistances below 1, so a stored 1e10 or
    // 1e12 turns into 1e15. A value that was shown in full is kept.
    EXPECT_EQ(zone.ResInt, c.shown == u"0" ? 1e15 : c.stored);
  }
}

class RefusingDialog : public Dialog {
 protected:
  RefusingDialog() : Dialog("NumberTextRefusingPlus") {}
};

// The module's StrToStrElc refuses "+5", so the amplitude becomes 0 although StrElcToFloat could
// read that text. The other three fields are converted independently and keep their values.
TEST_F(RefusingDialog, RefusedAmplitudeTextReadsAsZero) {
  screen->expectModal([&](ModalSession& s) {
    fill(s, u"+5", u"0,5", u"50", u"20");
    s.click("Valider2");
  });
  EXPECT_TRUE(place());
  EXPECT_EQ(zone.Dpt[0], 0.0);
  EXPECT_EQ(zone.Dpt[1], 0.5);
  EXPECT_EQ(zone.Dpt[2], 50.0);
  EXPECT_EQ(zone.ResInt, 20.0);
}

class DialogWithoutFloatToStrElc : public Dialog {
 protected:
  DialogWithoutFloatToStrElc() : Dialog("NumberTextWithoutFloatToStrElc") {}
};

// Opening in edit mode needs FloatToStrElc to show the zone. Without it the report is sent, the
// fields stay at "0" and the box unticked, and the window remains usable. Validating then stores
// what is on screen, so 2.5 becomes 0, the resistance 1e15 and the sense 1.
TEST_F(DialogWithoutFloatToStrElc, EditOpeningStopsWithReport14AndValidationStillWorks) {
  zone.Dpt[0] = 2.5;
  zone.ResInt = 100.0;
  zone.Dfnc[ZV_DFNC_SENSE] = -1;
  screen->expectModal([&](ModalSession& s) {
    EXPECT_EQ(s.form().caption, u"Generator of current Ins3");
    for (const char* field : {"Er", "Ea", "Efr", "Eri"}) EXPECT_EQ(textOf(s, field), u"0");
    EXPECT_FALSE(checked(s));  // the opening stopped before the box
    EXPECT_EQ(reports(),
              std::vector<std::u16string>{u"0101;Zorvanel.dll;FloatToStrElc=nil, error = 14"});
    EXPECT_FALSE(dynamic_cast<TFenTpsElec&>(s.form()).QuitValid);
    s.click("Valider2");
  });
  edit();
  EXPECT_EQ(zone.Dpt[0], 0.0);
  EXPECT_EQ(zone.ResInt, 1e15);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_SENSE], 1);
  std::vector<std::uint32_t> order;
  for (const Message& m : window.messages()) order.push_back(m.id);
  // Compares every message with its order, so one that is extra, lost or moved fails the test even
  // when the notices alone look right.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1024, 1029, 1028, 1030, 1024}));
}

// One number-text module lacking a function that validation needs, with the exact report expected
// for it.
struct MissingAtValidation {
  const char* module;
  std::u16string report;
};

class DialogMissingAtValidation : public Dialog,
                                  public ::testing::WithParamInterface<MissingAtValidation> {
 protected:
  // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
  // the fixture.
  DialogMissingAtValidation() : Dialog(GetParam().module) {}
};

TEST_P(DialogMissingAtValidation, ReportsAndWritesNothing) {
  // Create mode must come first: edit mode links the zone, and the last check expects RPtr to be
  // still 0 after a failed placing.
  for (const bool editMode : {false, true}) {
    SCOPED_TRACE(editMode);
    window.clear();
    zone.Dfnc[ZV_DFNC_POWER] = 0;
    zone.Dfnc[ZV_DFNC_SENSE] = 1;
    zone.Dpt[0] = 3.0;
    const TZonePar zoneBefore = zone;
    if (editMode) linkZone(components[kIndex], zone);
    AComposant componentBefore{};
    screen->expectModal([&](ModalSession& s) {
      // Taken inside the session because opening the window already changes the component. What is
      // checked is that the failed validation adds nothing to that.
      componentBefore = components[kIndex];
      fill(s, u"7", u"1", u"2", u"3");
      s.check("CheckGen2", true);
      EXPECT_EQ(s.click("Valider2"), EventStatus::Done);
      EXPECT_FALSE(s.closed());  // the window stays open
      EXPECT_EQ(std::memcmp(&zone, &zoneBefore, sizeof zone), 0);
      EXPECT_EQ(std::memcmp(&components[kIndex], &componentBefore, sizeof(AComposant)), 0);
      EXPECT_EQ(reports(), std::vector<std::u16string>{GetParam().report});
    });
    const bool validated = editMode ? edit() : place();
    EXPECT_FALSE(validated);
    EXPECT_EQ(std::memcmp(&zone, &zoneBefore, sizeof zone), 0);
    EXPECT_EQ(components[kIndex].RPtr, editMode ? reinterpret_cast<std::uintptr_t>(&zone) : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, DialogMissingAtValidation,
    ::testing::Values(MissingAtValidation{"NumberTextWithoutStrToStrElc",
                                          u"0101;Zorvanel.dll;StrToStrElc=nil, error = 15"},
                      MissingAtValidation{"NumberTextWithoutStrElcToFloat",
                                          u"0101;Zorvanel.dll;StrElcToFloat=nil, error = 16"}),
    [](const auto& test) { return std::string(test.param.module); });

// The search skips entry 0, which does bear the name zorvanel.dll, and ignores case, so
// "ZorVanel.DLL" matches at index 2. With "other.dll" there, no help message is sent at all.
TEST_F(Dialog, HelpNamesTheLibraryFromEntryOneOn) {
  const struct {
    const char* entry2;
    // Two equal indexes are expected, as the help key and the direct requestHelp() each send a
    // message.
    std::vector<std::intptr_t> helpIndices;
  } cases[] = {{"ZorVanel.DLL", {2, 2}}, {"other.dll", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry2);
    window.clear();
    setLibraryEntry(libraries[2], c.entry2, 2);
    screen->expectModal([&](ModalSession& s) {
      EXPECT_EQ(s.press(toolkit::Key::Help), EventStatus::Done);
      EXPECT_FALSE(s.form().requestHelp());  // the toolkit's own help never starts
    });
    place();
    std::vector<std::intptr_t> indices;
    for (const Message& m : window.messages()) {
      if (m.id != ZV_MSG_HELP) continue;
      EXPECT_EQ(m.wParam, 1u);
      indices.push_back(m.lParam);
    }
    EXPECT_EQ(indices, c.helpIndices);
  }
}

// Entries 0 and 2 bear the same name, but entry 0 has count 0 and is passed over. Entry 2 goes
// from 2 to 1 to 0 as windows are destroyed, and a further one does not take it below zero.
TEST_F(Dialog, DestructionLowersTheFirstPositiveWindowCount) {
  libraries[0].Activate = 0;
  setLibraryEntry(libraries[2], "zorvanel.dll", 2);
  libraries[2].Activate = 2;
  place();
  EXPECT_EQ(libraries[0].Activate, 0);
  EXPECT_EQ(libraries[2].Activate, 1);
  edit();
  EXPECT_EQ(libraries[2].Activate, 0);
  edit();
  EXPECT_EQ(libraries[2].Activate, 0);
}

// Exactly 1.0 selects TFenCouElec. Anything else, including 1.0000001, NaN and negatives, selects
// TFenTpsElec, so the comparison has no tolerance.
TEST_F(Dialog, ParameterTwentyTwoChoosesTheWindow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double mode : {0.0, 2.0, 1.0000001, nan, -1.0}) {
    SCOPED_TRACE(mode);
    parameters[22] = mode;
    // The list of shown forms grows over the whole test, so each round compares with the count
    // before it.
    const std::size_t shownBefore = screen->formsShown().size();
    place();
    ASSERT_EQ(screen->formsShown().size(), shownBefore + 1);
    EXPECT_EQ(screen->formsShown().back(), "TFenTpsElec");
  }
  parameters[22] = 1.0;
  const std::size_t shownBefore = screen->formsShown().size();
  place();
  edit();
  ASSERT_EQ(screen->formsShown().size(), shownBefore + 2);
  for (std::size_t i = shownBefore; i < screen->formsShown().size(); ++i)
    EXPECT_EQ(screen->formsShown()[i], "TFenCouElec");
}

TEST_F(Dialog, ShortParameterArrayStopsBeforeAnyWindow) {
  // Leaves indexes 0 to 21, so the parameter that chooses the window does not exist.
  parameters.resize(22);
  AComposant& component = components[kIndex];
  EXPECT_FALSE(place());
  EXPECT_EQ(textAt(component.RTypCompo, 10), u"Ins");
  EXPECT_EQ(component.RInterdit, ZV_RINTERDIT_AT_REST);
  EXPECT_EQ(component.BX, ZV_SYMBOL_SIZE);
  EXPECT_TRUE(notices().empty());

  // Editing has by now marked the component and sent its opening notice. With no window there is
  // no closing step either, so the mark stays and no (27, 1) follows.
  edit();
  EXPECT_EQ(component.RInterdit, ZV_RINTERDIT_EDITED);
  EXPECT_EQ(notices(), (decltype(notices()){{27, 0}}));
  EXPECT_TRUE(screen->formsShown().empty());
}

// The array has two components, so index 2 is the first one outside. ChangeCompo is called
// directly because edit() would link the zone, and the unlinked component is the case wanted here.
TEST_F(Dialog, IndexOutsideTheArrayOrZoneNeverValidatedWritesNothing) {
  const AComposant before = components[kIndex];
  EXPECT_EQ(MakeCompo(window.handle(), 2, components.variable(), libraries.variable(),
                      parameters.variable(), &zone, kEnglish),
            0);
  EXPECT_EQ(ChangeCompo(window.handle(), 2, 0, components.variable(), libraries.variable(),
                        parameters.variable(), kEnglish),
            0);
  // Component 1 was never validated: RPtr is 0.
  EXPECT_EQ(ChangeCompo(window.handle(), kIndex, 0, components.variable(), libraries.variable(),
                        parameters.variable(), kEnglish),
            0);
  EXPECT_EQ(std::memcmp(&components[kIndex], &before, sizeof before), 0);
  EXPECT_TRUE(window.messages().empty());
  EXPECT_TRUE(screen->formsShown().empty());
}

// GetCompo is called on the thread that is still inside MakeCompo. If the open dialog held a lock
// that this thread could not pass again, the call would hang instead of returning the name.
TEST_F(Dialog, TheHostThreadPassesTheLockWhileTheWindowIsOpen) {
  screen->expectModal([&](ModalSession&) {
    std::array<char16_t, 64> name{};
    GetCompo(name.data(), static_cast<std::int32_t>(name.size()), kEnglish, 0);
    EXPECT_EQ(textAt(name.data(), name.size()), u"Generator of current");
  });
  place();
}

}  // namespace
}  // namespace zorvanel::dialog
