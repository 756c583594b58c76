// The ready-made shapes in scripted sessions: the segments each shape appends, the worked
// cases (triangle, sine of two periods, TriPlatTri filling the zone, additions that end a
// hair below 10 divisions), every stop in its order, the error report of each shape, and
// an added shape on the screen picture.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.hpp"
#include "waveform/evaluator.hpp"

namespace zorvanel::editor::test {
namespace {

using toolkit::EventStatus;
using toolkit::ModalSession;

constexpr double kPi = 3.14159265358979323846;
constexpr std::u16string_view kZero = u"+0,0000e+0";
constexpr std::u16string_view kTwoSeconds = u"00:00:02:000000000";

using Segment = std::array<double, 10>;
using Codes = std::array<std::int32_t, 3>;

// What the user sets before pressing a shape button.
struct Entry {
  int amplitudeIndex = 2;  // 1 A per division
  int timeIndex = 0;       // 0.2 s per division
  std::u16string t2{kTwoSeconds};
  std::u16string periods = u"1";
  std::u16string upper = u"+1,0000e+0";
  std::u16string lower = u"-1,0000e+0";
};

class Shapes : public EditorWindow {
 protected:
  // Turns the knobs and types T2 and the shape's three fields as the user does.
  static void enter(ModalSession& s, const Entry& entry) {
    if (entry.amplitudeIndex != 0) {
      ASSERT_EQ(s.turn("CurRotaI", 7 * entry.amplitudeIndex), EventStatus::Done);
    }
    if (entry.timeIndex != 0) {
      ASSERT_EQ(s.turn("CurRotaS", 5 * entry.timeIndex), EventStatus::Done);
    }
    ASSERT_EQ(s.type("T2", entry.t2), EventStatus::Done);
    ASSERT_EQ(s.type("Periode", entry.periods), EventStatus::Done);
    ASSERT_EQ(s.type("VHaut", entry.upper), EventStatus::Done);
    ASSERT_EQ(s.type("VBas", entry.lower), EventStatus::Done);
  }

  // Opens in create mode, enters, presses the button; `then` looks at the open window.
  void shapeSession(std::string_view button, const Entry& entry,
                    const std::function<void(ModalSession&)>& then = {}) {
    open(false);
    run([&](ModalSession& s) {
      enter(s, entry);
      ASSERT_EQ(s.click(button), EventStatus::Done);
      if (then) then(s);
    });
  }

  [[nodiscard]] Segment segment(int k) const {
    Segment values{};
    std::copy_n(record.PZd.Dpt + 10 * k, 10, values.begin());
    return values;
  }
  [[nodiscard]] Codes codes(int k) const {
    return {record.PZd.Dfnc[3 * k], record.PZd.Dfnc[3 * k + 1], record.PZd.Dfnc[3 * k + 2]};
  }
  // The current segment k gives at a time in divisions.
  [[nodiscard]] double currentOf(int k, double time) const {
    const Codes c = codes(k);
    return waveform::EquaCouElec(c[0], c[1], c[2], segment(k), time).value_or(NAN);
  }
  [[nodiscard]] int segments() const { return record.PZd.Ipt / 10; }
};

TEST_F(Shapes, TriangleFromMinusOneToOneAmpere) {
  shapeSession("Triangle", Entry{}, [&](ModalSession&) {
    EXPECT_FALSE(editor->Enregistrer->enabled);
    EXPECT_TRUE(editor->Modifier->enabled);
    EXPECT_TRUE(editor->Valider->enabled);
    EXPECT_TRUE(editor->Calculer->enabled);
  });
  ASSERT_EQ(record.PZd.Ipt, 20);
  EXPECT_EQ(record.PZd.Ifnc, 6);
  //                    a     b  e  c  d  f  g  h  T1 T2
  EXPECT_EQ(segment(0), (Segment{0.4, -1, 1, 0, 0, 0, 1, 0, 0, 5}));
  EXPECT_EQ(segment(1), (Segment{-0.4, 3, 1, 0, 0, 0, 1, 0, 5, 10}));
  EXPECT_EQ(codes(0), (Codes{0, 0, 0}));
  EXPECT_EQ(codes(1), (Codes{0, 0, 0}));
  EXPECT_DOUBLE_EQ(currentOf(0, 0), -1);
  EXPECT_DOUBLE_EQ(currentOf(0, 5), 1);
  EXPECT_DOUBLE_EQ(currentOf(1, 5), 1);
  EXPECT_DOUBLE_EQ(currentOf(1, 10), -1);
  EXPECT_EQ(editor->T1->text, kTwoSeconds);
  EXPECT_EQ(editor->T2->text, kTwoSeconds);
  // The scale slots as a store writes them, and nothing pending any more.
  EXPECT_EQ(record.PZd.Dfnc[ZV_DFNC_AMPLITUDE], 2);
  EXPECT_EQ(record.PZd.Dfnc[ZV_DFNC_TIME_SCALE], 0);
  EXPECT_EQ(record.PZd.Dfnc[ZV_DFNC_AMPLITUDE2], 0);
  EXPECT_EQ(record.PZd.Dfnc[ZV_DFNC_KIND], 0);
  EXPECT_EQ(record.PPt[8], record.PPt[9]);
  // The shape's own fields stay for the next one; the host's zone is not touched.
  EXPECT_EQ(editor->Periode->text, u"1");
  EXPECT_EQ(editor->VHaut->text, u"+1,0000e+0");
  EXPECT_EQ(zone.Ipt, 0);
}

TEST_F(Shapes, SineOfTwoPeriods) {
  Entry entry;
  entry.periods = u"2";
  shapeSession("Sinus", entry);
  ASSERT_EQ(segments(), 2);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const Segment s = segment(k);
    EXPECT_DOUBLE_EQ(s[0], 2 * kPi / 5);
    EXPECT_EQ(s[2], 1);   // e
    EXPECT_EQ(s[6], 1);   // g: the upper level
    EXPECT_EQ(s[7], -1);  // h: the lower level
    EXPECT_EQ(s[3] + s[4] + s[5], 0);
    EXPECT_EQ(s[8], 5 * k);
    EXPECT_EQ(s[9], 5 * (k + 1));
    EXPECT_EQ(codes(k), (Codes{0, ZV_FNC_SIN, 0}));
    EXPECT_NEAR(currentOf(k, 5 * k), -1, 1e-12);
    EXPECT_NEAR(currentOf(k, 5 * k + 1.25), 0, 1e-12);
    EXPECT_NEAR(currentOf(k, 5 * k + 3.75), -2, 1e-12);
  }
  // b = (0 - ω) × s in that order: at s = 0 a negative zero, as the zone then holds it.
  EXPECT_EQ(segment(0)[1], 0);
  EXPECT_TRUE(std::signbit(segment(0)[1]));
  EXPECT_DOUBLE_EQ(segment(1)[1], -2 * kPi);
}

// Every shape, one period with levels 2 A and -1 A over 10 divisions: the current each
// piece starts and ends at, its length in piece lengths, the codes; pieces meet end to
// start.
struct PieceExpected {
  double from;
  double to;
  int lengths;
};
struct ShapeCase {
  const char* button;
  std::vector<PieceExpected> pieces;
  std::int32_t fnc2;
};

TEST_F(Shapes, EveryShapeAppendsItsPieces) {
  const double F = 2;
  const double B = -1;
  const ShapeCase cases[] = {
      {"Sinus", {{B, B, 1}}, ZV_FNC_SIN},
      {"Triangle", {{B, F, 1}, {F, B, 1}}, 0},
      {"MonoTrian", {{B, F, 1}, {F, B, 1}, {B, B, 2}}, 0},
      {"CourbCar", {{F, F, 1}, {B, B, 1}}, 0},
      {"CarPlatCar", {{0, 0, 1}, {F, F, 1}, {0, 0, 1}, {B, B, 1}}, 0},
      {"ICarPlatCar", {{F, F, 1}, {0, 0, 1}, {B, B, 1}, {0, 0, 1}}, 0},
      {"TriPlatTri", {{0, 0, 1}, {0, F, 1}, {F, 0, 1}, {0, 0, 1}, {0, B, 1}, {B, 0, 1}}, 0},
      {"ITriPlatTri", {{0, F, 1}, {F, 0, 1}, {0, 0, 1}, {0, B, 1}, {B, 0, 1}, {0, 0, 1}}, 0},
  };
  Entry entry;
  entry.upper = u"+2,0000e+0";
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.button);
    record = TVarDll{};
    resetRecord();
    shapeSession(c.button, entry);
    ASSERT_EQ(segments(), static_cast<int>(c.pieces.size()));
    EXPECT_EQ(record.PZd.Ifnc, 3 * segments());
    int lengths = 0;
    for (const PieceExpected& p : c.pieces) lengths += p.lengths;
    const double e1 = 10.0 / lengths;
    double start = 0;
    for (int k = 0; k < segments(); ++k) {
      const PieceExpected& p = c.pieces[static_cast<std::size_t>(k)];
      const Segment s = segment(k);
      EXPECT_EQ(s[8], start) << k;
      EXPECT_NEAR(s[9] - s[8], p.lengths * e1, 1e-12) << k;
      EXPECT_NEAR(currentOf(k, s[8]), p.from, 1e-12) << k;
      EXPECT_NEAR(currentOf(k, s[9]), p.to, 1e-12) << k;
      EXPECT_EQ(codes(k), (Codes{0, c.fnc2, 0})) << k;
      start = s[9];
    }
    EXPECT_NEAR(start, 10, 1e-12);
    editor.reset();
  }
}

TEST_F(Shapes, TriPlatTriOfFivePeriodsFillsTheZone) {
  Entry entry;
  entry.periods = u"5";
  shapeSession("TriPlatTri", entry, [&](ModalSession& s) {
    EXPECT_FALSE(editor->Calculer->enabled);
    EXPECT_FALSE(editor->Annuler->enabled);
    EXPECT_TRUE(editor->Modifier->enabled);
    EXPECT_TRUE(editor->Valider->enabled);
    // Full: a further shape does nothing.
    EXPECT_EQ(s.click("Sinus"), EventStatus::Done);
  });
  EXPECT_EQ(record.PZd.Ipt, 300);
  EXPECT_EQ(record.PZd.Ifnc, 90);
  EXPECT_NEAR(segment(29)[9], 10, 1e-12);
  EXPECT_EQ(editor->Periode->text, u"5");
}

TEST_F(Shapes, PeriodsThatDoNotFitAreRefused) {
  // One segment already stored: 5 periods of 60 values no longer fit.
  std::copy_n(Segment{0, 0, 0, 0, 0, 0, 0, 1, 0, 1}.begin(), 10, zone.Dpt);
  zone.Ipt = 10;
  zone.Ifnc = 3;
  open(true);
  run([&](ModalSession& s) {
    Entry entry;
    entry.periods = u"5";
    enter(s, entry);
    EXPECT_EQ(s.click("TriPlatTri"), EventStatus::Done);
    EXPECT_EQ(editor->Periode->text, u"0");
    EXPECT_EQ(editor->focused(), editor->Periode);
  });
  EXPECT_EQ(record.PZd.Ipt, 10);
  EXPECT_EQ(record.PZd.Ifnc, 3);
}

TEST_F(Shapes, SevenTrianglesEndAHairBelowTenDivisions) {
  Entry entry;
  entry.periods = u"7";
  shapeSession("Triangle", entry);
  ASSERT_EQ(segments(), 14);
  EXPECT_LT(record.c1, 10.0);
  EXPECT_NEAR(record.c1, 10.0, 1e-12);
  EXPECT_EQ(segment(13)[9], record.c1);
  EXPECT_EQ(editor->T1->text, u"00:00:01:999999999");
  EXPECT_EQ(editor->T2->text, u"00:00:01:999999999");
}

TEST_F(Shapes, AnEndBeyondTheScreenIsLimitedAndTheNextShapeStartsThere) {
  open(false);
  run([&](ModalSession& s) {
    Entry entry;
    entry.t2 = u"00:00:01:000000000";  // 5 divisions
    enter(s, entry);
    ASSERT_EQ(s.click("Triangle"), EventStatus::Done);
    EXPECT_EQ(editor->T1->text, u"00:00:01:000000000");
    ASSERT_EQ(s.type("T2", u"00:00:05:000000000"), EventStatus::Done);  // 25 divisions
    ASSERT_EQ(s.click("CourbCar"), EventStatus::Done);
  });
  ASSERT_EQ(segments(), 4);
  EXPECT_EQ(segment(2)[8], 5);
  EXPECT_EQ(segment(2)[9], 7.5);
  EXPECT_EQ(segment(3)[9], 10);
  EXPECT_EQ(editor->T2->text, kTwoSeconds);
  EXPECT_EQ(editor->T1->text, kTwoSeconds);
}

TEST_F(Shapes, AShapeClearsTheFormulaEntryButLeavesWhatIsEnabled) {
  open(false);
  run([&](ModalSession& s) {
    enter(s, Entry{});
    ASSERT_EQ(s.type("g", u"+2,5000e+0"), EventStatus::Done);
    ASSERT_EQ(s.select("ComboBox2", 3), EventStatus::Done);
    record.J2 = 3;
    editor->a->enabled = false;
    ASSERT_EQ(s.click("CourbCar"), EventStatus::Done);
  });
  for (const toolkit::MaskEdit* field : editor->coefficientFields()) EXPECT_EQ(field->text, kZero);
  for (const toolkit::ComboBox* list : editor->functionLists()) EXPECT_EQ(list->itemIndex, 0);
  EXPECT_EQ(record.J2, 0);
  EXPECT_FALSE(editor->a->enabled);
}

// ---- Stops, in their order --------------------------------------------------------------

// Reported before every other stop: also in point-curve mode, with a computed segment
// waiting and no periods.
TEST_F(Shapes, EachShapeReportsAMissingStrElcToFloatWithItsNumber) {
  struct Case {
    const char* button;
    int number;
  };
  const Case cases[] = {
      {"TriPlatTri", 1}, {"ICarPlatCar", 2}, {"CarPlatCar", 3}, {"MonoTrian", 4},
      {"CourbCar", 4},   {"Sinus", 6},       {"Triangle", 7},   {"ITriPlatTri", 10},
  };
  for (const bool otherStops : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.button) + (otherStops ? " with every other stop" : ""));
      open(false);
      run([&](ModalSession& s) {
        enter(s, Entry{});
        if (otherStops) {
          record.BTt = true;
          editor->Calculer->enabled = false;
          ASSERT_EQ(s.type("Periode", u"0"), EventStatus::Done);
        }
        libraryState().setNumberTextModule(0);
        window.clear();
        ASSERT_EQ(s.click(c.button), EventStatus::Done);
        const auto& messages = window.messages();
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[0].id, static_cast<std::uint32_t>(ZV_MSG_LEND_BUFFER));
        EXPECT_EQ(messages[1].id, static_cast<std::uint32_t>(ZV_MSG_SHOW_ERROR));
        const std::string expected =
            "0101;Zorvanel.dll;StrElcToFloat=nil, error = " + std::to_string(c.number);
        EXPECT_EQ(messages[1].shownText, std::u16string(expected.begin(), expected.end()));
        EXPECT_EQ(messages[2].id, static_cast<std::uint32_t>(ZV_MSG_TAKE_BUFFER));
      });
      EXPECT_EQ(record.PZd.Ipt, 0);
      EXPECT_EQ(editor->Periode->text, otherStops ? u"0" : u"1");
      editor.reset();
      resetRecord();
      libraryState().setNumberTextModule(bexlumar().handle());
    }
  }
}

struct StopCase {
  const char* name;
  const char* button;
  std::function<void(Entry&)> entry;
  std::function<void(TFenCouElec&, TVarDll&)> arrange;  // after the entry, before the click
  const char16_t* periodeAfter = nullptr;               // null: as before the click
  const char16_t* upperAfter = nullptr;
  const char16_t* lowerAfter = nullptr;
  const char* focused = nullptr;  // null: the focus stays where it was
  bool appends = false;
};

void noChange(Entry&) {}
void asIs(TFenCouElec&, TVarDll&) {}
auto startAt(const char16_t* t1) {
  return [t1](TFenCouElec& w, TVarDll&) { w.T1->setText(t1); };
}

const StopCase kStops[] = {
    {"point-curve mode", "Triangle", noChange, [](TFenCouElec&, TVarDll& v) { v.BTt = true; }},
    {"a computed segment waits", "Triangle", noChange,
     [](TFenCouElec& w, TVarDll&) { w.Calculer->enabled = false; }},
    {"no periods", "Triangle", [](Entry& e) { e.periods = u"0"; }, asIs},
    {"periods that do not fit, before the levels", "TriPlatTri",
     [](Entry& e) {
       e.periods = u"9";
       e.upper = u"+9,0000e+0";
     },
     asIs, u"0", nullptr, nullptr, "Periode"},
    {"start after end", "Triangle", [](Entry& e) { e.t2 = u"00:00:00:500000000"; },
     startAt(u"00:00:01:000000000")},
    {"start equal to end, before the levels", "Triangle",
     [](Entry& e) {
       e.t2 = u"00:00:01:000000000";
       e.upper = u"+9,0000e+0";
     },
     startAt(u"00:00:01:000000000")},
    {"the sine tests the levels before the length", "Sinus",
     [](Entry& e) {
       e.t2 = u"00:00:01:000000000";
       e.upper = u"+9,0000e+0";
     },
     startAt(u"00:00:01:000000000"), nullptr, kZero.data(), nullptr, "VHaut"},
    {"the sine with start equal to end", "Sinus", [](Entry& e) { e.t2 = u"00:00:01:000000000"; },
     startAt(u"00:00:01:000000000")},
    {"start past the screen", "Triangle", [](Entry& e) { e.t2 = u"00:00:04:000000000"; },
     startAt(u"00:00:03:000000000")},
    {"the sine with its start past the screen", "Sinus",
     [](Entry& e) { e.t2 = u"00:00:04:000000000"; }, startAt(u"00:00:03:000000000")},
    // 5000 ns at 0.5 us per division reads as 10.000000000000002 divisions: the end is
    // limited to 10 and the length comes out a hair below 0.
    {"the same start and end at the fastest scale", "CarPlatCar",
     [](Entry& e) {
       e.timeIndex = 17;
       e.t2 = u"00:00:00:000005000";
     },
     startAt(u"00:00:00:000005000")},
    {"the sine with the same start and end at the fastest scale", "Sinus",
     [](Entry& e) {
       e.timeIndex = 17;
       e.t2 = u"00:00:00:000005000";
     },
     startAt(u"00:00:00:000005000")},
    {"upper level not a number", "Triangle", noChange,
     [](TFenCouElec& w, TVarDll&) { w.VHaut->text = u"x"; }},
    {"lower level not a number", "Triangle", noChange,
     [](TFenCouElec& w, TVarDll&) { w.VBas->text = u"x"; }},
    {"upper level beyond five divisions, before the lower", "CourbCar",
     [](Entry& e) {
       e.upper = u"+5,0001e+0";
       e.lower = u"-6,0000e+0";
     },
     asIs, nullptr, kZero.data(), nullptr, "VHaut"},
    {"lower level beyond five divisions", "CourbCar", [](Entry& e) { e.lower = u"-5,0001e+0"; },
     asIs, nullptr, nullptr, kZero.data(), "VBas"},
    {"levels of five divisions exactly", "CourbCar",
     [](Entry& e) {
       e.upper = u"+5,0000e+0";
       e.lower = u"-5,0000e+0";
     },
     asIs, nullptr, nullptr, nullptr, nullptr, true},
};

TEST_F(Shapes, EveryStopInItsOrder) {
  for (const StopCase& c : kStops) {
    SCOPED_TRACE(c.name);
    open(false);
    run([&](ModalSession& s) {
      Entry entry;
      c.entry(entry);
      enter(s, entry);
      c.arrange(*editor, record);
      const std::u16string periode = editor->Periode->text;
      const std::u16string upper = editor->VHaut->text;
      const std::u16string lower = editor->VBas->text;
      const std::u16string t1 = editor->T1->text;
      const std::u16string t2 = editor->T2->text;
      const toolkit::Control* focus = editor->focused();
      const std::vector<Colour> picture = canvas().picture.pixels;
      window.clear();
      ASSERT_EQ(s.click(c.button), EventStatus::Done);

      EXPECT_EQ(editor->Periode->text, c.periodeAfter ? c.periodeAfter : periode);
      EXPECT_EQ(editor->VHaut->text, c.upperAfter ? c.upperAfter : upper);
      EXPECT_EQ(editor->VBas->text, c.lowerAfter ? c.lowerAfter : lower);
      EXPECT_EQ(editor->focused(), c.focused ? editor->find(c.focused) : focus);
      EXPECT_TRUE(window.messages().empty());
      if (c.appends) {
        EXPECT_EQ(record.PZd.Ipt, 20);
        return;
      }
      EXPECT_EQ(record.PZd.Ipt, 0);
      EXPECT_EQ(record.PZd.Ifnc, 0);
      EXPECT_EQ(editor->T1->text, t1);
      EXPECT_EQ(editor->T2->text, t2);
      EXPECT_FALSE(editor->Modifier->enabled);
      EXPECT_FALSE(editor->Valider->enabled);
      EXPECT_EQ(canvas().picture.pixels, picture);
    });
    editor.reset();
    resetRecord();
  }
}

// ---- On the screen ----------------------------------------------------------------------

TEST_F(Shapes, ASquareWaveIsDrawnWithoutVerticalEdges) {
  shapeSession("CourbCar", Entry{}, [&](ModalSession&) {
    // 1 A on row 120 over columns 30 to 180, -1 A on row 180 from column 180: each piece
    // starts a stroke of its own at its first column, and a line never sets its end.
    toolkit::Canvas expected = freshScreen();
    expected.pen.colour = zorvanel::kWhite;
    expected.moveTo(30, 120);
    expected.lineTo(180, 120);
    expected.moveTo(180, 180);
    expected.lineTo(330, 180);
    EXPECT_EQ(canvas().picture.pixels, expected.picture.pixels);
    EXPECT_EQ(canvas().pixel(30, 120), zorvanel::kWhite);
    EXPECT_EQ(canvas().pixel(179, 120), zorvanel::kWhite);
    EXPECT_EQ(canvas().pixel(180, 180), zorvanel::kWhite);
    EXPECT_EQ(canvas().pixel(329, 180), zorvanel::kWhite);
    EXPECT_EQ(canvas().pixel(180, 135), zorvanel::rgb(0, 255, 0));  // the axis, no edge
    EXPECT_EQ(canvas().pixel(100, 150), zorvanel::rgb(0, 255, 0));
    // The readouts show the last point drawn: 2 s, -1 A.
    EXPECT_EQ(editor->XDt->text, withSeparator(u"20,00e-01"));
    EXPECT_EQ(editor->YDt->text, withSeparator(u"-10,00e-01"));
  });
}

}  // namespace
}  // namespace zorvanel::editor::test
