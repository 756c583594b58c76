// The oscilloscope screen pixel by pixel: the picture as it opens, segments plotted and
// erased, point curves drawn by pointer, and the two knobs.
#include <string>

#include "UCouElec/number_patterns.hpp"
#include "editor_fixture.hpp"

namespace zorvanel::editor::test {
namespace {

using zorvanel::kBlack;
using zorvanel::kWhite;

constexpr Colour kScreenGrey = zorvanel::rgb(128, 128, 128);
constexpr Colour kAxisGreen = zorvanel::rgb(0, 255, 0);

// The oscilloscope picture as it is described: grey margins, a black drawing area
// (columns 30 to 330, rows 0 to 300) with grey grid rows, green axes and green ticks.
Colour describedScreen(int x, int y) {
  if (x < 30 || x > 330 || y > 300) return kScreenGrey;
  if (y == 150 || x == 180) return kAxisGreen;
  if ((x - 30) % 30 == 0 && y >= 146 && y <= 154) return kAxisGreen;
  if (y % 30 == 0 && x >= 176 && x <= 184) return kAxisGreen;
  if (y % 30 == 0 && y != 0 && y != 300) return kScreenGrey;
  return kBlack;
}

// The strokes a plotted segment makes from its rows, column by column (nullopt: off the
// screen), with the canvas's own line primitive.
toolkit::Canvas strokes(toolkit::Canvas canvas, int firstColumn,
                        const std::vector<std::optional<int>>& rows, Colour colour) {
  canvas.pen.colour = colour;
  int previous = 150;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (!rows[k]) continue;
    const int x = firstColumn + static_cast<int>(k);
    if (k == 0)
      canvas.moveTo(x, *rows[k]);
    else
      canvas.moveTo(x - 1, previous);
    canvas.lineTo(x, *rows[k]);
    previous = *rows[k];
  }
  return canvas;
}

class Screen : public EditorWindow {
 protected:
  // Create mode at 5 A and 0.2 s per division, then PPt := the segment.
  TFenCouElec& withSegment(std::array<double, 10> values, std::array<std::int32_t, 3> codes) {
    TFenCouElec& w = open(false);
    record.PPt = values;
    record.J1 = codes[0];
    record.J2 = codes[1];
    record.J3 = codes[2];
    return w;
  }
};

TEST_F(Screen, ThePictureOpensAsDescribed) {
  open(false);
  ASSERT_EQ(canvas().width(), 371);
  ASSERT_EQ(canvas().height(), 328);
  EXPECT_EQ(editor->Image1->width, 371);
  EXPECT_EQ(editor->Image1->height, 328);
  int wrong = 0;
  for (int y = 0; y < 328; ++y)
    for (int x = 0; x < 371; ++x)
      if (canvas().pixel(x, y) != describedScreen(x, y) && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
  EXPECT_EQ(wrong, 0);
}

TEST_F(Screen, ASegmentOverTheWholeScreenTouchesColumns30To330) {
  // Y = 25 (0.1 X)^100000: 0 A (underflow, quiet) until the last column, 25 A (row 0) there.
  TFenCouElec& w = withSegment({0.1, 0, 100000, 0, 0, 0, 25, 0, 0, 10}, {0, 0, 0});
  w.CalFoncY(1);
  std::vector<std::optional<int>> rows(301, 150);
  rows[300] = 0;
  EXPECT_EQ(canvas().picture.pixels, strokes(freshScreen(), 30, rows, kWhite).picture.pixels);
  EXPECT_EQ(canvas().pixel(30, 150), kWhite);
  EXPECT_EQ(canvas().pixel(330, 1), kWhite);
  EXPECT_EQ(canvas().pixel(330, 0), kBlack);  // a line never sets its end
  EXPECT_EQ(canvas().pixel(331, 1), kScreenGrey);
  // The readouts show the last point: 10 divisions of 0.2 s, 25 A.
  EXPECT_EQ(w.XDt->text, withSeparator(u"20,00e-01"));
  EXPECT_EQ(w.YDt->text, withSeparator(u"25,00e00"));
}

TEST_F(Screen, TheEndIsLimitedToTheScreenAndToTheStart) {
  struct Case {
    double start;
    double end;
    double limited;
  };
  for (const Case& c : {Case{0, 12, 10}, Case{4, 3, 4}, Case{2, 6, 6}}) {
    TFenCouElec& w = withSegment({0, 0, 0, 0, 0, 0, 0, 1, c.start, c.end}, {0, 0, 0});
    w.CalFoncY(1);
    EXPECT_EQ(record.PPt[9], c.limited) << c.end;
    editor.reset();
  }
}

TEST_F(Screen, NoLoopGoesPastColumn330) {
  // BOCalFoncY keeps the end: 12 divisions still stop at column 330.
  TFenCouElec& w = withSegment({0, 0, 0, 0, 0, 0, 0, 1, 0, 12}, {0, 0, 0});
  w.BOCalFoncY(0, 0, 0);
  EXPECT_EQ(record.PPt[9], 12.0);
  EXPECT_EQ(record.X1, 330);
  std::vector<std::optional<int>> rows(301, 144);
  EXPECT_EQ(canvas().picture.pixels, strokes(freshScreen(), 30, rows, kWhite).picture.pixels);
}

TEST_F(Screen, BOCalFoncYUsesItsOwnCodesAndDrawsNothingBackwards) {
  TFenCouElec& w = withSegment({1, -5, 1, 0, 0, 0, -10, 30, 0, 10}, {9, 9, 9});
  w.BOCalFoncY(0, 5, 0);  // the V of the next test, whatever J1..J3 say
  EXPECT_EQ(canvas().pixel(30 + 10, 270 - 2 * 10), kWhite);
  editor.reset();
  TFenCouElec& backwards = withSegment({0, 0, 0, 0, 0, 0, 0, 1, 5, 4}, {0, 0, 0});
  backwards.BOCalFoncY(0, 0, 0);
  EXPECT_EQ(record.PPt[9], 4.0);
  EXPECT_EQ(canvas().picture.pixels, freshScreen().picture.pixels);
}

TEST_F(Screen, OffScreenRowsAreSkippedAndTheStrokeResumesFromTheLastRowDrawn) {
  // Y = -10 |X - 5| + 30 at 5 A per division: row 2|i - 150| - 30, above the screen for
  // columns 136 to 164.
  TFenCouElec& w = withSegment({1, -5, 1, 0, 0, 0, -10, 30, 0, 10}, {0, 5, 0});
  w.CalFoncY(1);
  std::vector<std::optional<int>> rows(301);
  for (int i = 0; i <= 300; ++i) {
    const int row = 2 * std::abs(i - 150) - 30;
    if (row >= 0) rows[static_cast<std::size_t>(i)] = row;
  }
  EXPECT_EQ(canvas().picture.pixels, strokes(freshScreen(), 30, rows, kWhite).picture.pixels);
  // Back on the screen, the stroke comes from the previous column at row 0.
  EXPECT_EQ(canvas().pixel(194, 0), kWhite);
}

TEST_F(Screen, AStartOffTheScreenResumesFromTheZeroLine) {
  // Y = 10 X - 30 at 5 A per division: row 330 - 2i, on the screen from column 15.
  TFenCouElec& w = withSegment({1, 0, 1, 0, 0, 0, 10, -30, 0, 10}, {0, 0, 0});
  w.CalFoncY(1);
  std::vector<std::optional<int>> rows(301);
  for (int i = 15; i <= 165; ++i) rows[static_cast<std::size_t>(i)] = 330 - 2 * i;
  EXPECT_EQ(canvas().picture.pixels, strokes(freshScreen(), 30, rows, kWhite).picture.pixels);
  EXPECT_EQ(canvas().pixel(44, 150), kWhite);  // the first stroke starts on row 150
}

TEST_F(Screen, AFaultingColumnIsDrawnAtZeroAmperes) {
  // 1 / (X - 5)^-1 at X = 5 exactly (column 150): the power divides by zero, a fault.
  TFenCouElec& w = withSegment({0, 1, 1, 1, -5, -1, 1, 0, 5, 5}, {0, 0, 0});
  w.CalFoncY(1);
  EXPECT_EQ(record.Y1, 150);
  EXPECT_EQ(w.YDt->text, withSeparator(u"00,00e00"));
}

TEST_F(Screen, RowsThatDoNotFitAnIntegerAreOffTheScreen) {
  // h = 1e300 at 5 A per division: rows far beyond 32 bits; nothing is drawn.
  TFenCouElec& w = withSegment({0, 0, 0, 0, 0, 0, 0, 1e300, 0, 10}, {0, 0, 0});
  w.CalFoncY(1);
  EXPECT_EQ(record.Y1, 10000);
  EXPECT_EQ(canvas().picture.pixels, freshScreen().picture.pixels);
  EXPECT_EQ(w.XDt->text, u"0");
}

TEST_F(Screen, ErasingRetracesThePixelsDrawingSet) {
  TFenCouElec& w = withSegment({1, -5, 1, 0, 0, 0, -10, 30, 0, 10}, {0, 5, 0});
  w.CalFoncY(1);
  const std::vector<Colour> drawn = canvas().picture.pixels;
  w.CalFoncY(0);
  const std::vector<Colour> fresh = freshScreen().picture.pixels;
  ASSERT_EQ(canvas().picture.pixels.size(), fresh.size());
  int set = 0;
  for (std::size_t p = 0; p < fresh.size(); ++p) {
    if (drawn[p] == kWhite && fresh[p] != kWhite) {
      ++set;
      EXPECT_EQ(canvas().picture.pixels[p], kBlack) << p;
    } else {
      EXPECT_EQ(canvas().picture.pixels[p], fresh[p]) << p;
    }
  }
  EXPECT_GT(set, 250);
  EXPECT_EQ(w.XDt->text, u"00,00e-00");
  EXPECT_EQ(w.YDt->text, u"00,00e-00");
}

// ---- The knobs -------------------------------------------------------------------------

TEST_F(Screen, TheAmplitudeKnobRedrawsEverySegmentAtTheNewScale) {
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = 1;  // 2 A per division, knob at 7
  std::copy_n(std::array<double, 10>{0, 0, 0, 0, 0, 0, 0, 1, 0, 10}.begin(), 10, zone.Dpt);
  zone.Ipt = 10;
  zone.Ifnc = 3;
  TFenCouElec& w = open(true);
  EXPECT_EQ(canvas().pixel(100, 135), kWhite);  // 1 A at 2 A per division
  w.Image1->canvas.setPixel(50, 50, kWhite);
  // 8 to 13: the same index, still a full redraw; the pending codes come back afterwards.
  record.J1 = 4;
  ASSERT_EQ(w.CurRotaI->position, 7);
  w.CurRotaI->setPosition(13);
  EXPECT_EQ(record.IDy1, 1);
  EXPECT_EQ(canvas().pixel(50, 50), kBlack);
  EXPECT_EQ(canvas().pixel(100, 135), kWhite);
  EXPECT_EQ(record.J1, 4);
  w.CurRotaI->setPosition(100);
  EXPECT_EQ(record.IDy1, 14);
  EXPECT_EQ(record.Dy1, 0.0001);
  EXPECT_EQ(w.Amper1->text, u".1mA");
  EXPECT_EQ(canvas().pixel(100, 135), kBlack);  // 1 A is far off the screen now
  EXPECT_EQ(w.XDt->text, u"0");
  EXPECT_EQ(w.YDt->text, u"0");
}

TEST_F(Screen, APendingSegmentIsRedrawnFirstAndKeptAsItWas) {
  TFenCouElec& w = open(false);
  record.PPt = {0, 0, 0, 0, 0, 0, 0, 1, 0, 12};  // computed, not stored; its end past 10
  w.CurRotaI->setPosition(14);                   // 1 A per division: row 120
  EXPECT_EQ(canvas().pixel(100, 120), kWhite);
  EXPECT_EQ(record.PPt[9], 12.0);  // the save area puts it back
  EXPECT_EQ(record.Sa[9], 12.0);
}

TEST_F(Screen, TheTimeKnobKeepsBothTimesInDivisions) {
  TFenCouElec& w = open(false);
  const std::vector<Colour> before = canvas().picture.pixels;
  w.CurRotaS->setPosition(5);
  EXPECT_EQ(record.IDt, 1);
  EXPECT_EQ(record.Dt, 0.1);
  EXPECT_EQ(w.Temps->text, u"100mS");
  EXPECT_EQ(w.T2->text, u"00:00:01:000000000");
  EXPECT_EQ(w.T1->text, u"00:00:00:000000000");
  EXPECT_EQ(canvas().picture.pixels, before);
  w.CurRotaS->setPosition(100);
  EXPECT_EQ(record.IDt, 17);
  EXPECT_EQ(w.Temps->text, u" .5µS");
  EXPECT_EQ(w.T2->text, u"00:00:00:000005000");
}

// ---- Point curves by pointer ----------------------------------------------------------------

class PointCurveScreen : public Screen {
 protected:
  TFenCouElec& openPointCurve() {
    std::fill(std::begin(zone.Dpt), std::end(zone.Dpt), ZV_MISSING_VALUE);
    zone.Dpt[0] = 0;
    zone.Dpt[299] = 0;
    zone.Ipt = 300;
    zone.Dfnc[ZV_DFNC_KIND] = 1;
    zone.Dfnc[ZV_DFNC_SENSE] = 1;
    zone.ResInt = 1e15;
    return open(true);
  }
};

TEST_F(PointCurveScreen, ThePointerShowsTimeAndCurrentAndTheHand) {
  openPointCurve();
  const char16_t separator = platform::decimalSeparator();
  run([&](toolkit::ModalSession& s) {
    ASSERT_EQ(s.pointerMove("Image1", 130, 120), toolkit::EventStatus::Done);
    EXPECT_EQ(record.Xpt, 100);
    EXPECT_EQ(record.XDp, 100 * 0.2 / 30);
    EXPECT_EQ(record.YDp, 30 * 5.0 / 30);
    EXPECT_EQ(editor->XDt->text, readoutText(100 * 0.2 / 30, separator));
    EXPECT_EQ(editor->YDt->text, readoutText(5.0, separator));
    EXPECT_EQ(toolkit::application().cursor(), toolkit::Cursor::HandPoint);
    s.pointerMove("Image1", 330, 120);  // column 330 is not a point column
    EXPECT_EQ(editor->XDt->text, u"0");
    EXPECT_EQ(toolkit::application().cursor(), toolkit::Cursor::Default);
  });
}

TEST_F(PointCurveScreen, AClickStoresTheLastColumnInsideAndRedrawsTheCurve) {
  openPointCurve();
  run([&](toolkit::ModalSession& s) {
    ASSERT_EQ(s.clickAt("Image1", 130, 120), toolkit::EventStatus::Done);
    EXPECT_EQ(record.PZd.Dpt[100], 5.0);
    s.pointerMove("Image1", 200, 140);
    s.pointerMove("Image1", 5, 5);  // outside: the last column inside stays recorded
    s.click("Image1");
    EXPECT_EQ(record.PZd.Dpt[170], (150 - 140) * 5.0 / 30);
  });
}

TEST_F(PointCurveScreen, TheCurveJoinsItsPointsAcrossEmptyColumns) {
  TFenCouElec& w = openPointCurve();
  run([&](toolkit::ModalSession& s) {
    s.clickAt("Image1", 130, 120);
    EXPECT_EQ(w.Image1->canvas.picture.pixels, pointCurveThrough(130, 120).picture.pixels);
  });
}

TEST_F(Screen, OutsidePointCurveModeThePointerOnlyResetsTheReadouts) {
  TFenCouElec& w = open(false);
  w.XDt->text = std::u16string(1, u'x');
  run([&](toolkit::ModalSession& s) {
    s.pointerMove("Image1", 130, 120);
    EXPECT_EQ(w.XDt->text, u"0");
    EXPECT_EQ(w.YDt->text, u"0");
    EXPECT_EQ(toolkit::application().cursor(), toolkit::Cursor::Default);
    const std::vector<Colour> before = w.Image1->canvas.picture.pixels;
    s.click("Image1");
    EXPECT_EQ(w.Image1->canvas.picture.pixels, before);
  });
  EXPECT_TRUE(screen->cursors().empty() || screen->cursors().back() == toolkit::Cursor::Default);
}

}  // namespace
}  // namespace zorvanel::editor::test
