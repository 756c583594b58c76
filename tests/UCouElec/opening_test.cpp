// The state of every control once the window has opened, in create mode, in edit mode on
// formula segments and on a point curve, and after an opening cut short by a missing
// FloatToStrElc; then closing, help and destruction.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "editor_fixture.hpp"
#include "host/services/number_text.hpp"
#include "host/services/texts.hpp"
#include "resources/window_definition.hpp"

namespace zorvanel::editor::test {
namespace {

using toolkit::Control;

// Looks the name up by a linear search and throws when it is absent, so a misspelt control name
// ends the test with an error instead of comparing against some default.
const resources::ControlDefinition& definitionOf(std::string_view name) {
  const auto& controls = resources::editorWindow().controls;
  const auto found =
      std::find_if(controls.begin(), controls.end(),
                   [&](const resources::ControlDefinition& d) { return d.name == name; });
  if (found == controls.end()) throw std::logic_error("no such control in the definition");
  return *found;
}

// Which controls a state row speaks of, and what it expects of them. A std::nullopt
// enabled state means "as in the window definition".
struct OpeningState {
  // One row of the table: arrange fills the zone (and may change the library state) before the
  // window opens, and the remaining members are compared with the open window. The single entry
  // value covers the coefficient fields, T2 and the function lists together, so those must agree
  // within a row.
  const char* name;
  bool editMode;
  std::function<void(TZonePar&)> arrange;
  std::optional<bool> calculer, enregistrer, modifier, annuler, valider, entry, curRotaI;
  bool curRotaS;
  const char* t1;
  const char* t2;
  bool amDown;
  bool bTt;
};

// Two constant segments that meet at 5 divisions: 1 A from 0 to 5, then -1 A from 5 to 10. The
// scale indexes are three different numbers (2, 1 and 3), so a test that reads them back notices
// if two slots are swapped.
void twoSegments(TZonePar& zone) {
  //                    a  b   e  c  d  f  g  h   T1 T2
  storeSegment(zone, 0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 5}, {0, 0, 0});
  // With g = 0 the function part drops out and h alone gives -1 A. The second code is 5 on
  // purpose: EditModeShowsTheZone can then tell that the pending codes J1 to J3 start at 0 and are
  // not taken over from the last stored segment.
  storeSegment(zone, 1, {1, -5, 1, 0, 0, 0, 0, -1, 5, 10}, {0, 5, 0});
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = -1;
  zone.Dfnc[ZV_DFNC_CYCLE] = 1;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = 2;   // 1 A per division
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = 1;  // 0.1 s per division
  zone.Dfnc[ZV_DFNC_AMPLITUDE2] = 3;
  // This value is shown as a plain 0 in the resistance field. Tests that need the FloatToStrElc
  // path put another resistance here, such as 1000.
  zone.ResInt = 1e15;
}

// A curve with a single real point, 2.5 A at index 100, which is screen column 130 because the
// drawing area starts at column 30. The other 299 values are marked missing, including both ends,
// so opening has to supply the ends itself.
void pointCurve(TZonePar& zone) {
  std::fill(std::begin(zone.Dpt), std::end(zone.Dpt), ZV_MISSING_VALUE);
  zone.Dpt[100] = 2.5;
  zone.Ipt = 300;
  // This slot selects point-curve mode, which the table row then sees as BTt being true and the
  // formula entry being disabled.
  zone.Dfnc[ZV_DFNC_KIND] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  zone.ResInt = 47;
}

// clang-format off
const OpeningState kOpeningStates[] = {
    // name,          edit,  arrange,
    //   calculer, enregistrer, modifier, annuler, valider, entry, curRotaI, curRotaS,
    //   T1, T2, AM down, BTt
    {"create", false, twoSegments,  // the zone's values are not used
       true, false, false, true, false, true, true, true,
       "00:00:00:000000000", "00:00:02:000000000", false, false},
    {"edit formula segments", true, twoSegments,
       true, false, true, true, true, true, true, true,
       "00:00:01:000000000", "00:00:01:000000000", true, false},
    {"edit point curve", true, pointCurve,
       false, true, false, false, true, false, false, true,
       "00:00:00:000000000", "00:00:02:000000000", false, true},
    {"FloatToStrElc missing", true,
       [](TZonePar& z) { twoSegments(z); z.ResInt = 1000; libraryState().setNumberTextModule(0); },
       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, true,
       "00:00:00:000000000", "00:00:02:000000000", false, false},
};
// clang-format on

void expectEnabled(const Control& control, std::optional<bool> expected, const char* row) {
  // An expected false is a value like any other and is kept; the definition's own state is looked
  // up for std::nullopt.
  const bool wanted = expected.value_or(definitionOf(control.name).enabled);
  EXPECT_EQ(control.enabled, wanted) << row << ": " << control.name;
}

TEST_F(EditorWindow, EveryRowOfTheOpeningStateTable) {
  for (const OpeningState& row : kOpeningStates) {
    SCOPED_TRACE(row.name);
    // Zone, record and number module are all put back before arrange runs. The order matters for
    // the module: the last row's arrange sets it to 0, and restoring it afterwards would undo the
    // very condition that row tests.
    zone = TZonePar{};
    resetRecord();
    libraryState().setNumberTextModule(bexlumar().handle());
    row.arrange(zone);
    // The copy is taken after arrange and before open, so the byte comparison at the end of the
    // loop sees changes made by opening and not those made by the row itself.
    const TZonePar before = zone;
    TFenCouElec& w = open(row.editMode);

    expectEnabled(*w.Calculer, row.calculer, row.name);
    expectEnabled(*w.Enregistrer, row.enregistrer, row.name);
    expectEnabled(*w.Modifier, row.modifier, row.name);
    expectEnabled(*w.Annuler, row.annuler, row.name);
    expectEnabled(*w.Valider, row.valider, row.name);
    for (Control* field : w.coefficientFields()) expectEnabled(*field, row.entry, row.name);
    expectEnabled(*w.T2, row.entry, row.name);
    for (Control* list : w.functionLists()) expectEnabled(*list, row.entry, row.name);
    expectEnabled(*w.CurRotaI, row.curRotaI, row.name);
    EXPECT_EQ(w.CurRotaS->enabled, row.curRotaS);
    // In the formula row the last segment ends at 10 divisions of 0.1 s, so both times read 1 s.
    // In the other rows T1 is 0 and T2 is 10 divisions of 0.2 s, which is 2 s.
    EXPECT_EQ(w.T1->text, utf16(row.t1));
    EXPECT_EQ(w.T2->text, utf16(row.t2));
    // The cut-short row stores power 1 in the zone and still expects the button up, because the
    // opening stops before that state is shown.
    EXPECT_EQ(w.AM->down, row.amDown);
    EXPECT_EQ(record.BTt, row.bTt);
    // Always so, whatever the mode.
    EXPECT_FALSE(w.T1->enabled);
    EXPECT_FALSE(w.XDt->enabled);
    EXPECT_FALSE(w.YDt->enabled);
    EXPECT_TRUE(w.Ri->enabled);
    EXPECT_TRUE(w.CheckGen->enabled);
    EXPECT_TRUE(w.Cycle->enabled);
    EXPECT_FALSE(record.QuitValid);
    // The editor reaches its data through PZp, which must point at the record's own copy PZd. That
    // is what lets the host's zone stay unchanged until closing.
    EXPECT_EQ(record.PZp, &record.PZd);
    for (toolkit::MaskEdit* field : w.coefficientFields()) EXPECT_EQ(field->text, u"+0,0000e+0");
    for (toolkit::ComboBox* list : w.functionLists()) {
      EXPECT_EQ(list->itemIndex, 0);
      EXPECT_EQ(list->text, text(TextId::kFunctionNone));
    }
    // The host's zone is not written by opening.
    EXPECT_EQ(std::memcmp(&before, &zone, sizeof zone), 0);
    // The window goes before the next pass overwrites the zone and the record it was opened with.
    editor.reset();
  }
}

TEST_F(EditorWindow, CreateModeStartsEmptyWhateverTheZoneHeld) {
  twoSegments(zone);
  TFenCouElec& w = open(false);
  // Both counts at 0 mean that no stored value is in use, even though the values themselves were
  // copied along with the zone, as the check on Dpt[7] (h of the first segment) shows.
  EXPECT_EQ(record.PZd.Ipt, 0);
  EXPECT_EQ(record.PZd.Ifnc, 0);
  EXPECT_EQ(record.PZd.Dpt[7], 1.0);  // copied, neither shown nor used
  EXPECT_EQ(components[0].RNbBorn, ZV_TERMINAL_COUNT);
  EXPECT_EQ(w.AM->text, u"Off");
  EXPECT_EQ(w.Ri->text, u"0");
  EXPECT_FALSE(w.Cycle->checked);
  EXPECT_EQ(record.IDt, 0);
  EXPECT_EQ(record.IDy1, 0);
  EXPECT_EQ(record.IDy2, 0);
  // These are the scales at index 0, 0.2 s and 5 A per division, not the 0.1 s and 1 A that
  // twoSegments put in the zone.
  EXPECT_EQ(record.Dt, 0.2);
  EXPECT_EQ(record.Dy1, 5.0);
  EXPECT_EQ(w.Amper1->text, u" 5 A");
  EXPECT_EQ(w.Temps->text, u"200mS");
  EXPECT_EQ(w.Periode->text, u"1");
  EXPECT_EQ(w.VHaut->text, u"+0,0000e+0");
  EXPECT_EQ(w.VBas->text, u"+0,0000e+0");
  EXPECT_EQ(w.CurRotaI->position, 0);
  EXPECT_EQ(w.CurRotaS->position, 0);
}

TEST_F(EditorWindow, CaptionsAndListsAreLocalised) {
  // The rank is appended to the component's designation, so 12 ends the window caption.
  components[0].RangCompo = 12;
  TFenCouElec& w = open(false);
  EXPECT_EQ(w.caption, u"Source de courant Ins12");
  EXPECT_EQ(w.GroupC->text, u" Curseurs ");
  EXPECT_EQ(w.AM->text, u"Off");
  struct Expected {
    const Control* control;
    TextId text;
  };
  for (const Expected& e :
       {Expected{w.GroupA, TextId::kCurrentAmplitude}, Expected{w.Cycle, TextId::kInfiniteCycle},
        Expected{w.CheckGen, TextId::kGenerator}, Expected{w.GroupA2, TextId::kAmperesPerDivision},
        Expected{w.GroupT, TextId::kTimePerDivision}, Expected{w.LabX, TextId::kX},
        Expected{w.LabY, TextId::kY}, Expected{w.GroupB, TextId::kTimeBounds},
        Expected{w.LabT1, TextId::kT1}, Expected{w.LabT2, TextId::kT2},
        Expected{w.Calculer, TextId::kCalculate}, Expected{w.Enregistrer, TextId::kSave},
        Expected{w.Modifier, TextId::kModify}, Expected{w.Annuler, TextId::kCancel},
        Expected{w.Valider, TextId::kValidate}, Expected{w.LRi, TextId::kInternalResistance},
        Expected{w.GroupBox1, TextId::kCurves}, Expected{w.Clear, TextId::kInitializeFunctions},
        Expected{w.LabPer, TextId::kPeriod}}) {
    // Without this check, a text missing from both the control and the table would compare equal
    // and pass.
    EXPECT_FALSE(e.control->text.empty()) << e.control->name;
    EXPECT_EQ(e.control->text, text(e.text)) << e.control->name;
  }
  EXPECT_EQ(w.GroupBox4->text, definitionOf("GroupBox4").caption);  // not localised
  for (toolkit::ComboBox* list : w.functionLists()) {
    // An assertion that stops the test, because the lines below index the list up to item 9.
    ASSERT_EQ(list->items.size(), 10u);
    EXPECT_EQ(list->items[0], u" Aucune");
    EXPECT_EQ(list->items[1], u"Exp");
    EXPECT_EQ(list->items[9], u"Sqrt");
  }
}

TEST_F(EditorWindow, ATenUnitDesignationWithoutAZeroIsShownWhole) {
  const std::u16string designation = u"ABCDEFGHIJ";
  // Ten characters are copied and no terminating zero follows, so the caption code must stop at
  // the field's length. The rank 3 has to come directly after the J.
  std::copy(designation.begin(), designation.end(), components[0].RTypCompo);
  components[0].RangCompo = 3;
  EXPECT_EQ(open(false).caption, u"Source de courant ABCDEFGHIJ3");
}

TEST_F(EditorWindow, EditModeShowsTheZone) {
  twoSegments(zone);
  TFenCouElec& w = open(true);
  EXPECT_TRUE(w.CheckGen->checked);
  EXPECT_TRUE(w.Cycle->checked);
  EXPECT_EQ(record.IDy1, 2);
  EXPECT_EQ(record.IDt, 1);
  EXPECT_EQ(record.IDy2, 3);
  EXPECT_EQ(w.Amper1->text, u" 1 A");
  EXPECT_EQ(w.Temps->text, u"100mS");
  // The amplitude knob has 7 positions per scale index and the time knob 5, so index 2 stands at
  // 14 and index 1 at 5.
  EXPECT_EQ(w.CurRotaI->position, 14);
  EXPECT_EQ(w.CurRotaS->position, 5);
  EXPECT_EQ(w.AM->text, u"On");
  EXPECT_EQ(w.AM->colour, zorvanel::kLime);
  EXPECT_EQ(w.Ri->text, u"0");  // 1e15 ohms: no resistance
  // Nothing pending, and the codes are those the lists show.
  EXPECT_EQ(record.PPt[8], record.PPt[9]);
  // A pending segment whose start equals its end is empty. Here both are 10, the end of the last
  // stored segment, where a following one would begin.
  EXPECT_EQ(record.PPt[9], 10.0);
  EXPECT_EQ(record.J1, 0);
  EXPECT_EQ(record.J2, 0);
  EXPECT_EQ(record.J3, 0);
  // Both segments drawn: 1 A on row 120 over the first half, -1 A on row 180 after.
  EXPECT_EQ(canvas().pixel(100, 120), zorvanel::kWhite);
  // Column 250 lies (250 - 30) / 30, about 7.3 divisions in, so within the second segment. At 1 A
  // per division, -1 A is 30 rows below the zero line at row 150. Row 180 is also a grid row, so
  // the pixel must be white and not just different from black.
  EXPECT_EQ(canvas().pixel(250, 180), zorvanel::kWhite);
  EXPECT_EQ(w.XDt->text,
            withSeparator(u"10,00e-01"));  // 10 divisions of 0.1 s: the last point drawn
}

TEST_F(EditorWindow, EditModeResistanceComesFromFloatToStrElc) {
  pointCurve(zone);
  TFenCouElec& w = open(true);
  // The expected text comes from calling the module's own function directly, so the test doesn't
  // depend on how that function formats 47.
  const auto format = bexlumar().function<void(double, char16_t*, std::int32_t)>("FloatToStrElc");
  std::u16string expected(64, u'\0');
  format(47, expected.data(), static_cast<std::int32_t>(expected.size()));
  // Cuts the 64-unit buffer at its first zero; otherwise the trailing zeros would count in the
  // comparison with the field's text.
  expected.resize(std::char_traits<char16_t>::length(expected.c_str()));
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(w.Ri->text, expected);
  EXPECT_EQ(record.sp, nullptr);  // the work buffer went back
}

TEST_F(EditorWindow, ScaleIndexesOutsideTheirTablesOpenAsTheFirst) {
  twoSegments(zone);
  // The highest amplitude index the knob reaches is 14, so 15 is the first value past the end,
  // while -1 below tries the other side. Both must fall back to index 0.
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = 15;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = -1;
  TFenCouElec& w = open(true);
  EXPECT_EQ(record.IDy1, 0);
  EXPECT_EQ(record.IDt, 0);
  EXPECT_EQ(w.Amper1->text, u" 5 A");
  EXPECT_EQ(w.Temps->text, u"200mS");
}

// Each case breaks one rule of a formula zone: Ipt is a multiple of 10 and at most 300, Ifnc is
// three codes per segment (6 for these two), and a segment's times are finite with T1 not after
// T2. One broken rule discards all segments, not just the one concerned.
TEST_F(EditorWindow, AFormulaZoneWithBrokenCountsOpensEmpty) {
  struct Case {
    const char* name;
    std::function<void(TZonePar&)> spoil;
  };
  for (const Case& c : {Case{"Ipt not whole segments", [](TZonePar& z) { z.Ipt = 15; }},
                        Case{"Ipt beyond 300",
                             [](TZonePar& z) {
                               // 310 values are 31 whole segments and 93 is the matching 3 × 31
                               // codes, so the limit of 300 is the single rule this case breaks.
                               z.Ipt = 310;
                               z.Ifnc = 93;
                             }},
                        Case{"Ifnc not matching", [](TZonePar& z) { z.Ifnc = 5; }},
                        Case{"T1 after T2", [](TZonePar& z) { z.Dpt[18] = 11; }},
                        Case{"T2 not finite", [](TZonePar& z) {
                               // Segment k keeps T1 at 10k + 8 and T2 at 10k + 9, so index 19 is
                               // the end of the second segment and index 18 in the case above is
                               // its start.
                               z.Dpt[19] = std::numeric_limits<double>::infinity();
                             }}}) {
    // Each case starts again from a valid zone, so the damage done by the previous one does not
    // carry over.
    zone = TZonePar{};
    twoSegments(zone);
    c.spoil(zone);
    TFenCouElec& w = open(true);
    EXPECT_EQ(record.PZd.Ipt, 0) << c.name;
    EXPECT_EQ(record.PZd.Ifnc, 0) << c.name;
    EXPECT_FALSE(w.Modifier->enabled) << c.name;
    EXPECT_EQ(canvas().picture.pixels, freshScreen().picture.pixels) << c.name;
    editor.reset();
  }
}

TEST_F(EditorWindow, APointCurveOpensWithItsEndsAtZeroAndItsGapsBridged) {
  pointCurve(zone);
  // Needed for the last check: the button opens pressed because the zone's power slot is 1.
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = 0;  // 5 A per division: 2.5 A on row 135
  open(true);
  EXPECT_EQ(record.PZd.Dpt[0], 0.0);
  EXPECT_EQ(record.PZd.Dpt[299], 0.0);
  // Gaps stay marked as missing in the data; they are bridged when the curve is drawn, by joining
  // the neighbouring points.
  EXPECT_EQ(record.PZd.Dpt[150], ZV_MISSING_VALUE);
  EXPECT_EQ(zone.Dpt[0], ZV_MISSING_VALUE);  // only the working copy changes
  EXPECT_EQ(canvas().picture.pixels, pointCurveThrough(130, 135).picture.pixels);
  EXPECT_TRUE(editor->AM->down);
}

TEST_F(EditorWindow, APowerSwitchOutOfUseCannotBeUsed) {
  // Set once before the loop, so it holds for both power states. The button is then disabled and
  // stays black even when down, where EditModeShowsTheZone expects lime, but it still shows the
  // stored state.
  parameters[ZV_PARAM_POWER_SWITCH_USE] = 2.0;
  for (const int power : {0, 1}) {
    zone.Dfnc[ZV_DFNC_POWER] = power;
    TFenCouElec& w = open(true);
    EXPECT_FALSE(w.AM->enabled) << power;
    EXPECT_EQ(w.AM->down, power == 1);
    EXPECT_EQ(w.AM->colour, zorvanel::kBlack) << power;
    editor.reset();
  }
}

TEST_F(EditorWindow, AMissingFloatToStrElcIsReportedAndTheOpeningStops) {
  twoSegments(zone);
  // Replaces the 1e15 of twoSegments, for which the field shows 0, so that opening really needs
  // FloatToStrElc.
  zone.ResInt = 1000;
  libraryState().setNumberTextModule(0);
  TFenCouElec& w = open(true);
  const auto& messages = window.messages();
  // The report is three messages in a fixed order: a buffer is borrowed from the host, the error
  // text is shown, and the buffer is handed back. The test stops here on another count because the
  // lines below index the list.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].id, static_cast<std::uint32_t>(ZV_MSG_LEND_BUFFER));
  EXPECT_EQ(messages[1].id, static_cast<std::uint32_t>(ZV_MSG_SHOW_ERROR));
  EXPECT_EQ(messages[1].shownText, u"0101;Zorvanel.dll;FloatToStrElc=nil, error = 13");
  EXPECT_EQ(messages[2].id, static_cast<std::uint32_t>(ZV_MSG_TAKE_BUFFER));
  // No segment drawn; the later steps left as the definition has them.
  EXPECT_EQ(canvas().picture.pixels, freshScreen().picture.pixels);
  EXPECT_EQ(w.AM->text, definitionOf("AM").caption);
  EXPECT_EQ(w.GroupBox1->text, definitionOf("GroupBox1").caption);
  EXPECT_EQ(w.Utilis1->tag, definitionOf("Utilis1").tag);
  EXPECT_EQ(w.CurRotaI->position, 0);
  EXPECT_EQ(w.CurRotaS->position, 0);
  // The knobs have no events yet: turning one redraws nothing.
  w.CurRotaI->setPosition(50);
  // Index 2 was read from the zone before the opening stopped. With its event attached, the knob
  // at position 50 would have given 50 / 7, index 7.
  EXPECT_EQ(record.IDy1, 2);

  // Closing leaves the zone's power switch as it was.
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  run([](toolkit::ModalSession& s) { EXPECT_EQ(s.click("AM"), toolkit::EventStatus::Done); });
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);
}

// ---- Closing, help and destruction --------------------------------------------------------

TEST_F(EditorWindow, ClosingWritesThePowerSwitchAndTellsTheHost) {
  // The button opens from the zone and is clicked once: its new state reaches the zone.
  for (const int before : {0, 1}) {
    zone.Dfnc[ZV_DFNC_POWER] = before;
    // Marked as being edited beforehand, so the at-rest value found after the session must have
    // been written by closing.
    components[0].RInterdit = ZV_RINTERDIT_EDITED;
    // Drops what the previous pass sent, so that the count of one below covers this opening and
    // closing alone.
    window.clear();
    open(true);
    run([&](toolkit::ModalSession& s) {
      EXPECT_EQ(s.click("AM"), toolkit::EventStatus::Done);
      // Puts up a cursor other than the default, so the check after the session proves that
      // closing restores it.
      toolkit::application().setCursor(toolkit::Cursor::HandPoint);
      EXPECT_EQ(s.closeBox(), toolkit::EventStatus::Done);
    });
    EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1 - before);
    EXPECT_EQ(components[0].RInterdit, ZV_RINTERDIT_AT_REST);
    ASSERT_EQ(window.messages().size(), 1u);
    EXPECT_EQ(window.messages()[0].id, static_cast<std::uint32_t>(ZV_MSG_NOTICE));
    EXPECT_EQ(window.messages()[0].wParam, static_cast<std::uintptr_t>(ZV_NOTICE_WPARAM));
    EXPECT_EQ(window.messages()[0].lParam, ZV_NOTICE_AFTER_CLOSE);
    EXPECT_EQ(toolkit::application().cursor(), toolkit::Cursor::Default);
    EXPECT_TRUE(canvas().picture.empty());  // the screen picture is released
    EXPECT_FALSE(record.QuitValid);
    // Only the power switch reaches the zone.
    EXPECT_EQ(zone.Ipt, 0);
    editor.reset();
  }
}

TEST_F(EditorWindow, HelpNamesTheLibrarysEntryFromIndexOneOn) {
  struct Case {
    const char* name0;
    const char* name1;
    const char* name2;
    std::optional<std::intptr_t> index;
  };
  // The rows cover the search rules: entry 0 is skipped even when its name fits, upper and lower
  // case are equal, and the whole name must match, so zorvanel.dl and zorvanel.dlls are both
  // refused. The number sent to the host is the entry's index.
  for (const Case& c : {Case{"other.dll", "Zorvanel.dll", "bexlumar.dll", 1},
                        Case{"other.dll", "bexlumar.dll", "ZORVANEL.DLL", 2},
                        Case{"zorvanel.dll", "bexlumar.dll", "other.dll", std::nullopt},
                        Case{"zorvanel.dll", "zorvanel.dl", "zorvanel.dlls", std::nullopt}}) {
    setLibraryEntry(libraries[0], c.name0, 1);
    setLibraryEntry(libraries[1], c.name1, 2);
    setLibraryEntry(libraries[2], c.name2, 3);
    window.clear();
    TFenCouElec& w = open(false);
    // Starts as true so that the false found afterwards must come from FormHelp, which thereby
    // keeps the toolkit from running its own help.
    bool callHelp = true;
    EXPECT_FALSE(w.FormHelp(0, 8, callHelp));
    EXPECT_FALSE(callHelp);
    if (c.index) {
      ASSERT_EQ(window.messages().size(), 1u) << c.name1;
      EXPECT_EQ(window.messages()[0].id, static_cast<std::uint32_t>(ZV_MSG_HELP));
      EXPECT_EQ(window.messages()[0].wParam, static_cast<std::uintptr_t>(ZV_HELP_FROM_EDITOR));
      EXPECT_EQ(window.messages()[0].lParam, *c.index);
    } else {
      EXPECT_TRUE(window.messages().empty()) << c.name0;
    }
    editor.reset();
  }
}

TEST_F(EditorWindow, HelpKeyReachesTheHostAndNoToolkitHelp) {
  open(false);
  run([](toolkit::ModalSession& s) {
    EXPECT_EQ(s.press(toolkit::Key::Help), toolkit::EventStatus::Done);
  });
  ASSERT_FALSE(window.messages().empty());
  EXPECT_EQ(window.messages()[0].id, static_cast<std::uint32_t>(ZV_MSG_HELP));
}

TEST_F(EditorWindow, DestructionLowersTheFirstCountAboveZero) {
  setLibraryEntry(libraries[0], "zorvanel.dll", 1);
  setLibraryEntry(libraries[1], "ZORVANEL.DLL", 2);
  setLibraryEntry(libraries[2], "zorvanel.dll", 3);
  // All three entries carry the library's name and differ in their counts. The first is at 0 and
  // is passed over, the second goes from 2 to 1, and the third keeps its 5 because one destruction
  // lowers one count.
  libraries[0].Activate = 0;
  libraries[1].Activate = 2;
  libraries[2].Activate = 5;
  open(false);
  EXPECT_EQ(libraries[1].Activate, 2);  // not before the window goes
  editor.reset();
  EXPECT_EQ(libraries[0].Activate, 0);
  EXPECT_EQ(libraries[1].Activate, 1);
  EXPECT_EQ(libraries[2].Activate, 5);
}

}  // namespace
}  // namespace zorvanel::editor::test

namespace zorvanel::editor::test {
namespace {

// ---- Through the editing exports, in this program ------------------------------------------

std::vector<std::pair<std::uintptr_t, std::intptr_t>> noticesOf(const HostWindow& window) {
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> found;
  // Keeps the notices in the order they were sent and ignores other messages, so the export tests
  // can compare a whole sequence of parameter pairs.
  for (const Message& m : window.messages())
    if (m.id == ZV_MSG_NOTICE) found.emplace_back(m.wParam, m.lParam);
  return found;
}

TEST_F(EditorWindow, MakeCompoInTimeDomainModeOpensTheEditorInCreateMode) {
  // The script must be queued before the call, since MakeCompo returns only when the modal window
  // has closed.
  screen->expectModal([&](toolkit::ModalSession& s) {
    EXPECT_EQ(s.form().className, "TFenCouElec");
    EXPECT_FALSE(s.find<toolkit::Button>("Valider")->enabled);
    EXPECT_EQ(components[0].RNbBorn, ZV_TERMINAL_COUNT);
    EXPECT_EQ(s.click("AM"), toolkit::EventStatus::Done);
  });
  EXPECT_EQ(MakeCompo(window.handle(), 0, components.variable(), libraries.variable(),
                      parameters.variable(), &zone, kFrench),
            0);
  // Proves that the window was opened and the script used up; otherwise the checks inside it would
  // be skipped without failing.
  EXPECT_EQ(screen->pendingSessions(), 0u);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);  // the close wrote the On/Off state
  EXPECT_EQ(components[0].RPtr, 0u);
  EXPECT_EQ(components[0].RInterdit, ZV_RINTERDIT_AT_REST);
  // Creating sends the closing notice alone, whereas ChangeCompo in the next test sends (27, 0)
  // before it.
  EXPECT_EQ(noticesOf(window), (std::vector<std::pair<std::uintptr_t, std::intptr_t>>{{27, 1}}));
}

TEST_F(EditorWindow, ChangeCompoOpensTheEditorInEditModeOnTheLinkedZone) {
  twoSegments(zone);
  // ChangeCompo has no zone parameter, unlike MakeCompo, so it can find the zone only through the
  // component; the link has to exist before the call.
  linkZone(components[0], zone);
  screen->expectModal([&](toolkit::ModalSession& s) {
    EXPECT_TRUE(s.find<toolkit::Button>("Valider")->enabled);
    EXPECT_TRUE(s.find<toolkit::Button>("Modifier")->enabled);
    // Checked while the window is open: the component is marked as edited for the length of the
    // session and is back at rest once ChangeCompo returns.
    EXPECT_EQ(components[0].RInterdit, ZV_RINTERDIT_EDITED);
  });
  EXPECT_EQ(ChangeCompo(window.handle(), 0, 0, components.variable(), libraries.variable(),
                        parameters.variable(), kFrench),
            0);
  EXPECT_EQ(screen->pendingSessions(), 0u);
  EXPECT_EQ(components[0].RInterdit, ZV_RINTERDIT_AT_REST);
  EXPECT_EQ(noticesOf(window),
            (std::vector<std::pair<std::uintptr_t, std::intptr_t>>{{27, 0}, {27, 1}}));
}

}  // namespace
}  // namespace zorvanel::editor::test
