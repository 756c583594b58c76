// Segment entry through scripted sessions: every row of the button table, the entry cycle
// (compute, store, take back, clear), the coefficient rule and its message boxes, a store
// into a full waveform, taking back after a scale change, the point curve from its start
// to its store, validation into the zone and the component record, and a validation that
// cannot find a number-text function.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "editor_fixture.hpp"
#include "host/services/texts.hpp"
#include "platform/unicode.hpp"
#include "waveform/scales.hpp"

namespace zorvanel::editor::test {
namespace {

using toolkit::EventStatus;
using toolkit::ModalSession;

constexpr std::u16string_view kOneSecond = u"00:00:01:000000000";
constexpr std::u16string_view kTwoSeconds = u"00:00:02:000000000";
constexpr std::u16string_view kZero = u"+0,0000e+0";

// n segments of 0.25 divisions each from time 0, segment k at k + 1 amperes.
void segments(TZonePar& zone, int n) {
  for (int k = 0; k < n; ++k)
    storeSegment(zone, k, {0, 0, 0, 0, 0, 0, 0, k + 1.0, 0.25 * k, 0.25 * (k + 1)}, {0, 0, 0});
}

// White pixels of the screen: what the segments drew (the screen picture has none).
int whitePixels(const toolkit::Canvas& c) {
  int count = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) count += c.pixel(x, y) == zorvanel::kWhite ? 1 : 0;
  return count;
}

class EditorCommands : public EditorSession {
 protected:
  // Types a constant segment of `amperes` ending at `end`, and computes it.
  static void compute(ModalSession& s, std::u16string_view amperes, std::u16string_view end) {
    EXPECT_EQ(s.type("h", amperes), EventStatus::Done);
    EXPECT_EQ(s.type("T2", end), EventStatus::Done);
    EXPECT_EQ(s.click("Calculer"), EventStatus::Done);
  }
};

// ---- The button table -------------------------------------------------------------------

struct ButtonRow {
  const char* name;
  std::function<void(TZonePar&)> zone;  // an edit-mode zone; none: create mode
  std::function<void(ModalSession&)> before;
  const char* command;
  // nullopt: unchanged by the command
  std::optional<bool> calculer, enregistrer, modifier, annuler, valider, entry, curRotaI, curRotaS;
};

const auto kNoZone = std::function<void(TZonePar&)>{};
const auto kNothing = [](ModalSession&) {};
const auto kComputed = [](ModalSession& s) {
  s.type("h", u"+2,5000e+0");
  s.type("T2", kOneSecond);
  s.click("Calculer");
};
const auto kStored = [](ModalSession& s) {
  kComputed(s);
  s.click("Enregistrer");
};
const auto kTwoStored = [](ModalSession& s) {
  kStored(s);
  s.type("h", u"+1,0000e+0");
  s.type("T2", kTwoSeconds);
  s.click("Calculer");
  s.click("Enregistrer");
};
constexpr std::nullopt_t kSame = std::nullopt;

// clang-format off
const ButtonRow kButtonRows[] = {
    // name, zone, before, command,
    //   Calculer, Enregistrer, Modifier, Annuler, Valider, fields, CurRotaI, CurRotaS
    {"compute a segment", kNoZone,
       [](ModalSession& s) { s.type("h", u"+2,5000e+0"); s.type("T2", kOneSecond); }, "Calculer",
       false, true, false, false, kSame, false, kSame, kSame},
    {"compute an all-zero entry: a point curve", kNoZone, kNothing, "Calculer",
       false, true, false, false, kSame, false, false, kSame},
    {"compute an all-zero entry after a stored segment",
       [](TZonePar& z) { storeSegment(z, 0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0}); },
       [](ModalSession& s) { s.type("T2", kOneSecond); }, "Calculer",
       false, true, false, false, kSame, false, false, kSame},
    {"compute with T1 equal to T2", kNoZone,
       [](ModalSession& s) { s.type("h", u"+2,5000e+0"); s.type("T2", u"0"); }, "Calculer",
       kSame, kSame, kSame, kSame, kSame, kSame, kSame, kSame},
    {"store a segment", kNoZone, kComputed, "Enregistrer",
       true, false, true, kSame, true, true, kSame, kSame},
    {"store the 30th segment", [](TZonePar& z) { segments(z, 29); }, kComputed, "Enregistrer",
       false, false, true, false, true, true, kSame, kSame},
    {"store a point curve", kNoZone, [](ModalSession& s) { s.click("Calculer"); }, "Enregistrer",
       false, false, kSame, false, true, true, kSame, kSame},
    {"take back one of two segments", kNoZone, kTwoStored, "Modifier",
       true, false, kSame, kSame, kSame, kSame, kSame, kSame},
    {"take back the last segment", kNoZone, kStored, "Modifier",
       true, false, false, kSame, false, kSame, true, true},
    {"clear the entry", kNoZone,
       [](ModalSession& s) { s.type("h", u"+2,5000e+0"); }, "Annuler",
       true, false, kSame, kSame, kSame, true, kSame, kSame},
};
// clang-format on

struct Buttons {
  bool calculer, enregistrer, modifier, annuler, valider, entry, curRotaI, curRotaS;
};

Buttons buttonsOf(const TFenCouElec& w) {
  bool entry = w.T2->enabled;
  for (const toolkit::Control* c : w.coefficientFields()) EXPECT_EQ(c->enabled, entry) << c->name;
  for (const toolkit::Control* c : w.functionLists()) EXPECT_EQ(c->enabled, entry) << c->name;
  return {w.Calculer->enabled, w.Enregistrer->enabled, w.Modifier->enabled,
          w.Annuler->enabled,  w.Valider->enabled,     entry,
          w.CurRotaI->enabled, w.CurRotaS->enabled};
}

void expectState(const char* what, std::optional<bool> expected, bool before, bool after) {
  EXPECT_EQ(after, expected.value_or(before)) << what;
}

TEST_F(EditorCommands, EveryRowOfTheButtonTable) {
  for (const ButtonRow& row : kButtonRows) {
    SCOPED_TRACE(row.name);
    zone = TZonePar{};
    resetRecord();
    if (row.zone) row.zone(zone);
    TFenCouElec& w = open(static_cast<bool>(row.zone));
    run([&](ModalSession& s) {
      row.before(s);
      const Buttons before = buttonsOf(w);
      ASSERT_EQ(s.click(row.command), EventStatus::Done);
      const Buttons after = buttonsOf(w);
      expectState("Calculer", row.calculer, before.calculer, after.calculer);
      expectState("Enregistrer", row.enregistrer, before.enregistrer, after.enregistrer);
      expectState("Modifier", row.modifier, before.modifier, after.modifier);
      expectState("Annuler", row.annuler, before.annuler, after.annuler);
      expectState("Valider", row.valider, before.valider, after.valider);
      expectState("fields", row.entry, before.entry, after.entry);
      expectState("CurRotaI", row.curRotaI, before.curRotaI, after.curRotaI);
      expectState("CurRotaS", row.curRotaS, before.curRotaS, after.curRotaS);
    });
    EXPECT_TRUE(boxes().empty());
    editor.reset();
  }
}

// ---- The entry cycle --------------------------------------------------------------------

TEST_F(EditorCommands, ComputeStoreTakeBackAndClear) {
  TFenCouElec& w = open(false);
  const double divisionsPerSecond = 1.0 / waveform::kTimeScales[0].secondsPerDivision;
  run([&](ModalSession& s) {
    // A sine of 1.5 A from 0 to 1 s (5 divisions): Y = g*Sin[(a*X+b)**e] + h.
    s.type("g", u"+1,5000e+0");
    s.type("a", u"+1,0000e+0");
    s.type("e", u"+1,0000e+0");
    s.select("ComboBox2", 4);
    EXPECT_EQ(record.J2, 4);
    s.type("T2", kOneSecond);
    ASSERT_EQ(whitePixels(canvas()), 0);
    ASSERT_EQ(s.click("Calculer"), EventStatus::Done);
    EXPECT_FALSE(record.BTt);
    EXPECT_GE(whitePixels(canvas()), 150);  // drawn, a pixel a column at least
    EXPECT_EQ(record.PPt[6], 1.5);
    EXPECT_EQ(record.PPt[9], 1.0 * divisionsPerSecond);
    EXPECT_EQ(record.PZd.Ipt, 0);  // nothing stored yet

    ASSERT_EQ(s.click("Enregistrer"), EventStatus::Done);
    const TZonePar& z = record.PZd;
    EXPECT_EQ(z.Ipt, 10);
    EXPECT_EQ(z.Ifnc, 3);
    const double expected[10] = {1, 0, 1, 0, 0, 0, 1.5, 0, 0, record.PPt[9]};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(z.Dpt[i], expected[i]) << i;
    EXPECT_EQ(z.Dpt[9], 1.0 * divisionsPerSecond);
    EXPECT_EQ(z.Dfnc[0], 0);
    EXPECT_EQ(z.Dfnc[1], 4);
    EXPECT_EQ(z.Dfnc[2], 0);
    EXPECT_EQ(z.Dfnc[ZV_DFNC_AMPLITUDE], 0);
    EXPECT_EQ(z.Dfnc[ZV_DFNC_TIME_SCALE], 0);
    EXPECT_EQ(z.Dfnc[ZV_DFNC_KIND], 0);
    // Back to entry: T1 where the segment ends, fields and lists cleared, nothing pending.
    EXPECT_EQ(w.T1->text, kOneSecond);
    for (const toolkit::MaskEdit* field : w.coefficientFields()) EXPECT_EQ(field->text, kZero);
    EXPECT_EQ(w.ComboBox2->itemIndex, 0);
    EXPECT_EQ(record.J2, 0);
    EXPECT_EQ(record.PPt[8], record.PPt[9]);

    // Taking it back puts every value where it was typed.
    ASSERT_EQ(s.click("Modifier"), EventStatus::Done);
    EXPECT_EQ(z.Ipt, 0);
    EXPECT_EQ(z.Ifnc, 0);
    EXPECT_EQ(w.g->text, u"+1,5000e+0");
    EXPECT_EQ(w.a->text, u"+1,0000e+0");
    EXPECT_EQ(w.e->text, u"+1,0000e+0");
    EXPECT_EQ(w.h->text, kZero);
    EXPECT_EQ(w.T1->text, u"00:00:00:000000000");
    EXPECT_EQ(w.T2->text, kOneSecond);
    EXPECT_EQ(w.ComboBox2->itemIndex, 4);
    EXPECT_EQ(record.J2, 4);
    EXPECT_EQ(whitePixels(canvas()), 0);  // erased
    EXPECT_EQ(record.PPt[9], record.PPt[8]);

    // Computing it again gives the same segment; clearing empties the entry.
    ASSERT_EQ(s.click("Calculer"), EventStatus::Done);
    EXPECT_EQ(record.PPt[6], 1.5);
    EXPECT_EQ(record.J2, 4);
    EXPECT_EQ(s.click("Annuler"), EventStatus::Disabled);  // every compute disables it
  });
}

TEST_F(EditorCommands, CancelClearsWhatWasTyped) {
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) {
    s.type("g", u"+3,0000e+0");
    s.select("ComboBox1", 3);
    s.type("T2", kOneSecond);
    ASSERT_EQ(s.click("Annuler"), EventStatus::Done);
    for (const toolkit::MaskEdit* field : w.coefficientFields()) EXPECT_EQ(field->text, kZero);
    for (const toolkit::ComboBox* list : w.functionLists()) EXPECT_EQ(list->itemIndex, 0);
    EXPECT_EQ(record.J1, 0);
    EXPECT_EQ(w.T2->text, kOneSecond);  // the times are not touched
  });
}

TEST_F(EditorCommands, TheListsSetTheFunctionCodes) {
  open(false);
  run([&](ModalSession& s) {
    s.select("ComboBox1", 9);
    s.select("ComboBox2", 1);
    s.select("ComboBox3", 6);
    EXPECT_EQ(record.J1, 9);
    EXPECT_EQ(record.J2, 1);
    EXPECT_EQ(record.J3, 6);
  });
}

TEST_F(EditorCommands, TheOnOffButtonShowsItsState) {
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) {
    ASSERT_EQ(s.click("AM"), EventStatus::Done);
    EXPECT_TRUE(w.AM->down);
    EXPECT_EQ(w.AM->text, text(TextId::kOn));
    EXPECT_EQ(w.AM->colour, zorvanel::kLime);
    ASSERT_EQ(s.click("AM"), EventStatus::Done);
    EXPECT_EQ(w.AM->text, text(TextId::kOff));
    EXPECT_EQ(w.AM->colour, zorvanel::kBlack);
    EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 0);  // the zone learns it on closing
    s.click("AM");
  });
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);
}

// ---- The coefficient rule -----------------------------------------------------------------

TEST_F(EditorCommands, CoefficientsOutsideTheirRangeAreRefusedOneBoxEach) {
  struct Case {
    std::u16string_view typed;
    std::optional<double> accepted;  // the value computed with; none: refused, then 0
  };
  const Case cases[] = {
      {u"+1,0000e-9", std::nullopt}, {u"+1,0001e-9", 1.0001e-9},    {u"-1,0000e-9", std::nullopt},
      {u"+1,0000e10", std::nullopt}, {u"+9,9999e+9", 9.9999e9},     {u"-1,0000e10", std::nullopt},
      {u"+0,0000e+0", 0.0},          {u"+9,9999e99", std::nullopt}, {u"-2,0000e-9", -2e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::toUtf8(c.typed));
    resetRecord();
    open(false);
    const std::size_t boxesBefore = screen->messageBoxes().size();
    run([&](ModalSession& s) {
      s.type("b", c.typed);
      s.type("h", u"+1,0000e+0");
      s.type("T2", kOneSecond);
      ASSERT_EQ(s.click("Calculer"), EventStatus::Done);
      EXPECT_EQ(screen->messageBoxes().size() - boxesBefore, c.accepted ? 0u : 1u);
      EXPECT_EQ(record.PPt[1], c.accepted.value_or(0.0));
      EXPECT_EQ(editor->b->text, c.typed);  // the field keeps what was typed
    });
    editor.reset();
  }
}

TEST_F(EditorCommands, EachRefusedValueHasItsOwnBoxAndBecomesZero) {
  open(false);
  run([&](ModalSession& s) {
    s.type("a", u"+5,0000e12");  // PPt[0]
    s.type("e", u"+2,0000e+0");  // PPt[2], kept
    s.type("c", u"+0,5000e-9");  // PPt[3]
    s.type("h", u"-7,0000e10");  // PPt[7]
    s.type("T2", kOneSecond);
    ASSERT_EQ(s.click("Calculer"), EventStatus::Done);
  });
  EXPECT_EQ(boxes(),
            std::vector<std::u16string>(3, std::u16string(text(TextId::kValueOutOfRange))));
  EXPECT_EQ(record.PPt[0], 0.0);
  EXPECT_EQ(record.PPt[2], 2.0);
  EXPECT_EQ(record.PPt[3], 0.0);
  EXPECT_EQ(record.PPt[7], 0.0);
}

TEST_F(EditorCommands, AStoredValueTheFieldCannotShowComesBackAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  //                         a      b      e         c       d      f        g     h
  storeSegment(zone, 0, {1e12, -2.5e-4, 9.99996e9, 1e-12, nan, -inf, 9.99996e-10, 3, 0, 5},
               {1, 2, 3});
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  TFenCouElec& w = open(true);
  run([&](ModalSession& s) { ASSERT_EQ(s.click("Modifier"), EventStatus::Done); });
  const std::u16string_view shown[8] = {kZero, u"-2,5000e-4", kZero,         kZero,
                                        kZero, kZero,         u"+1,0000e-9", u"+3,0000e+0"};
  const double kept[8] = {0, -2.5e-4, 0, 0, 0, 0, 9.99996e-10, 3};
  const auto fields = w.coefficientFields();
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(fields[i]->text, shown[i]) << fields[i]->name;
    EXPECT_EQ(record.PZd.Dpt[i], kept[i]) << fields[i]->name;
  }
  EXPECT_EQ(record.J1, 1);
  EXPECT_EQ(w.ComboBox3->itemIndex, 3);
}

// ---- A full waveform ---------------------------------------------------------------------

TEST_F(EditorCommands, AStoreIntoAFullWaveformIsRefusedAndSaidSo) {
  segments(zone, 30);  // up to 7.5 divisions
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  TFenCouElec& w = open(true);
  const TZonePar full = record.PZd;
  constexpr int kColumn = 30 + 30 * 8 + 15;  // 8.5 divisions
  constexpr int kRow = 126;                  // 4 A at 5 A per division
  run([&](ModalSession& s) {
    ASSERT_TRUE(w.Calculer->enabled);
    compute(s, u"+4,0000e+0", kTwoSeconds);
    ASSERT_EQ(canvas().pixel(kColumn, kRow), zorvanel::kWhite);
    ASSERT_EQ(s.click("Enregistrer"), EventStatus::Done);
    EXPECT_EQ(std::memcmp(&record.PZd, &full, sizeof full), 0);  // nothing stored
    EXPECT_FALSE(w.Calculer->enabled);
    EXPECT_FALSE(w.Enregistrer->enabled);
    EXPECT_TRUE(w.Modifier->enabled);
    EXPECT_TRUE(w.T2->enabled);
    EXPECT_EQ(w.h->text, kZero);
    EXPECT_EQ(record.PPt[8], record.PPt[9]);                     // nothing pending
    EXPECT_NE(canvas().pixel(kColumn, kRow), zorvanel::kWhite);  // the refused segment is gone
    // Taking back the 30th segment makes room again.
    ASSERT_EQ(s.click("Modifier"), EventStatus::Done);
    EXPECT_TRUE(w.Calculer->enabled);
  });
  EXPECT_EQ(boxes(), std::vector<std::u16string>{std::u16string(text(TextId::kSegmentsFull))});
}

// ---- Taking back after a scale change ------------------------------------------------------

TEST_F(EditorCommands, TakingBackKeepsTheScalesTheKnobsShow) {
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) {
    compute(s, u"+2,5000e+0", kOneSecond);  // 5 divisions at 0.2 s per division
    s.click("Enregistrer");
    ASSERT_EQ(s.turn("CurRotaS", 5), EventStatus::Done);  // 0.1 s per division
    ASSERT_EQ(s.turn("CurRotaI", 7), EventStatus::Done);  // 2 A per division
    ASSERT_EQ(s.click("Modifier"), EventStatus::Done);
    EXPECT_EQ(record.IDt, 1);
    EXPECT_EQ(record.IDy1, 1);
    EXPECT_EQ(record.Dt, waveform::kTimeScales[1].secondsPerDivision);
    EXPECT_EQ(record.Dy1, waveform::kAmplitudeScales[1].amperesPerDivision);
    EXPECT_EQ(w.Temps->text, waveform::kTimeScales[1].label);
    EXPECT_EQ(w.Amper1->text, waveform::kAmplitudeScales[1].label);
    EXPECT_EQ(w.CurRotaS->position, 5);
    EXPECT_EQ(w.CurRotaI->position, 7);
    // The segment keeps its divisions: 5 of them now read 0.5 s.
    EXPECT_EQ(w.T2->text, u"00:00:00:500000000");
    // Its erasure follows the amplitude scale it was redrawn at: nothing of it is left.
    EXPECT_EQ(whitePixels(canvas()), 0);
    s.click("Calculer");
    s.click("Enregistrer");
    EXPECT_EQ(record.PZd.Dfnc[ZV_DFNC_TIME_SCALE], 1);
    EXPECT_EQ(record.PZd.Dfnc[ZV_DFNC_AMPLITUDE], 1);
  });
}

// ---- The point curve -----------------------------------------------------------------------

TEST_F(EditorCommands, APointCurveFromItsStartToItsStore) {
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) {
    ASSERT_EQ(s.click("Calculer"), EventStatus::Done);  // every field 0, T1 0
    EXPECT_TRUE(record.BTt);
    EXPECT_FALSE(w.CurRotaI->enabled);
    const TZonePar& z = record.PZd;
    EXPECT_EQ(z.Dpt[0], 0.0);
    EXPECT_EQ(z.Dpt[299], 0.0);
    for (int i = 1; i < 299; ++i) ASSERT_EQ(z.Dpt[i], ZV_MISSING_VALUE) << i;

    // A point at column 100, 2 divisions up: 10 A at 5 A per division.
    ASSERT_EQ(s.clickAt("Image1", 130, 90), EventStatus::Done);
    EXPECT_EQ(z.Dpt[100], 10.0);
    EXPECT_EQ(canvas().picture.pixels, pointCurveThrough(130, 90).picture.pixels);

    ASSERT_EQ(s.click("Enregistrer"), EventStatus::Done);
    EXPECT_EQ(z.Ipt, 300);
    EXPECT_EQ(z.Ifnc, 0);
    EXPECT_EQ(z.Dfnc[ZV_DFNC_KIND], 1);
    EXPECT_FALSE(record.BTt);
    EXPECT_EQ(record.PPt[8], record.PPt[9]);  // nothing pending to redraw over the curve
    EXPECT_FALSE(w.Calculer->enabled);
    EXPECT_FALSE(w.Annuler->enabled);
    EXPECT_FALSE(w.Modifier->enabled);
    EXPECT_TRUE(w.Valider->enabled);
    // No more points are taken.
    s.clickAt("Image1", 160, 60);
    EXPECT_EQ(z.Dpt[130], ZV_MISSING_VALUE);
    ASSERT_EQ(s.click("Valider"), EventStatus::Done);
  });
  EXPECT_TRUE(record.QuitValid);
  EXPECT_EQ(zone.Ipt, 300);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_KIND], 1);
  EXPECT_EQ(zone.Dpt[100], 10.0);
}

// ---- Validation ----------------------------------------------------------------------------

TEST_F(EditorCommands, ValidationWritesTheZoneAndTheComponentRecord) {
  TFenCouElec& w = open(false);
  record.PZd.ResInt = 33;  // the working copy's resistance never reaches the zone
  zone.Dpt[250] = 7;       // what the working copy holds past the segments goes too
  record.PZd.Dpt[250] = 8;
  run([&](ModalSession& s) {
    compute(s, u"+2,5000e+0", kOneSecond);
    s.click("Enregistrer");
    s.turn("CurRotaI", 14);
    s.check("CheckGen", true);
    s.check("Cycle", true);
    s.type("Ri", u"47,5");
    s.click("AM");
    ASSERT_EQ(s.click("Valider"), EventStatus::Done);
    EXPECT_TRUE(s.closed());
  });
  EXPECT_TRUE(record.QuitValid);
  EXPECT_EQ(zone.Ipt, 10);
  EXPECT_EQ(zone.Ifnc, 3);
  EXPECT_EQ(zone.Dpt[7], 2.5);
  EXPECT_EQ(zone.Dpt[250], 8.0);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_SENSE], -1);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_CYCLE], 1);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_AMPLITUDE], 2);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_TIME_SCALE], 0);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_AMPLITUDE2], 0);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);  // written by the close that follows
  EXPECT_EQ(zone.ResInt, 47.5);
  const AComposant& component = components[0];
  EXPECT_EQ(component.RNbBorn, ZV_TERMINAL_COUNT);
  EXPECT_EQ(component.RLgPtr, ZV_ZONE_SIZE);
  EXPECT_EQ(component.RPtr, reinterpret_cast<std::uintptr_t>(&zone));
  (void)w;
}

TEST_F(EditorCommands, AResistanceBelowOneOhmIsStoredAsNone) {
  struct Case {
    std::u16string_view typed;
    double stored;
  };
  for (const Case& c : {Case{u"0", 1e15}, Case{u"0,5", 1e15}, Case{u"abc", 1e15}, Case{u"1", 1.0},
                        Case{u"2200", 2200.0}}) {
    SCOPED_TRACE(platform::toUtf8(c.typed));
    resetRecord();
    zone.ResInt = 0;
    open(true);  // edit mode: Valider is on from the opening
    run([&](ModalSession& s) {
      s.type("Ri", c.typed);
      ASSERT_EQ(s.click("Valider"), EventStatus::Done);
    });
    EXPECT_EQ(zone.ResInt, c.stored);
    editor.reset();
  }
}

// A validation that cannot find one of its number-text functions reports it and writes
// nothing: the host's zone and component record stay as they were, the window stays open.
struct MissingFunction {
  const char* module;
  const char16_t* report;
};

class ValidationWithoutFunction : public EditorCommands,
                                  public ::testing::WithParamInterface<MissingFunction> {};

TEST_P(ValidationWithoutFunction, ReportsAndWritesNothing) {
  const LoadedModule variant(moduleDirectory() / moduleFileName(GetParam().module));
  segments(zone, 2);
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  zone.ResInt = 100;
  const TZonePar zoneBefore = zone;
  components[0].RPtr = 0;
  const AComposant componentBefore = components[0];
  TFenCouElec& w = open(true);
  libraryState().setNumberTextModule(variant.handle());
  run([&](ModalSession& s) {
    s.click("Modifier");
    s.check("CheckGen", true);
    s.check("Cycle", true);
    s.type("Ri", u"5");
    ASSERT_EQ(s.click("Valider"), EventStatus::Done);
    EXPECT_FALSE(s.closed());
    EXPECT_EQ(std::memcmp(&zone, &zoneBefore, sizeof zone), 0);
    EXPECT_EQ(std::memcmp(&components[0], &componentBefore, sizeof(AComposant)), 0);
    EXPECT_EQ(reports(), std::vector<std::u16string>{GetParam().report});
  });
  EXPECT_FALSE(record.QuitValid);
  // Closing unvalidated writes only the power switch.
  TZonePar expected = zoneBefore;
  expected.Dfnc[ZV_DFNC_POWER] = w.AM->down ? 1 : 0;
  EXPECT_EQ(std::memcmp(&zone, &expected, sizeof zone), 0);
  editor.reset();
  libraryState().setNumberTextModule(0);
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, ValidationWithoutFunction,
    ::testing::Values(MissingFunction{"NumberTextWithoutStrToStrElc",
                                      u"0101;Zorvanel.dll;StrToStrElc=nil, error = 11"},
                      MissingFunction{"NumberTextWithoutStrElcToFloat",
                                      u"0101;Zorvanel.dll;StrElcToFloat=nil, error = 12"}),
    [](const auto& test) { return std::string(test.param.module); });

TEST_F(EditorCommands, ComputeWithoutStrElcToFloatReportsAndChangesNothing) {
  TFenCouElec& w = open(false);
  libraryState().setNumberTextModule(0);
  run([&](ModalSession& s) {
    s.type("h", u"+2,5000e+0");
    ASSERT_EQ(s.click("Calculer"), EventStatus::Done);
    EXPECT_TRUE(w.Calculer->enabled);
    EXPECT_FALSE(w.Enregistrer->enabled);
    EXPECT_TRUE(w.h->enabled);
    EXPECT_EQ(record.PPt, (std::array<double, 10>{}));
  });
  EXPECT_EQ(reports(),
            std::vector<std::u16string>{u"0101;Zorvanel.dll;StrElcToFloat=nil, error = 8"});
}

}  // namespace
}  // namespace zorvanel::editor::test
