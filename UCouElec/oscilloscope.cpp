// The editor's oscilloscope: scales and their labels, the time texts, plotting a segment
// or a point curve on the screen picture, the readouts, the pointer and the two knobs.
// The picture is the only record of what is on the screen: nothing repaints it from the
// data.
#include <algorithm>
#include <optional>

#include "UCouElec/fen_cou_elec.hpp"
#include "UCouElec/number_patterns.hpp"
#include "UCouElec/screen.hpp"
#include "UCouElec/time_text.hpp"
#include "platform/platform.hpp"
#include "waveform/evaluator.hpp"
#include "waveform/scales.hpp"

namespace zorvanel::editor {
namespace {

// The readouts after an erase: a comma whatever the user's separator.
constexpr std::u16string_view kErasedReadout = u"00,00e-00";
constexpr std::u16string_view kNoReadout = u"0";

}  // namespace

// An index outside the table leaves both the scale and its label as they were, so Dy1 and Amper1
// stay in step.
void TFenCouElec::CalDy1() {
  TVarDll& v = *PFenUST;
  if (v.IDy1 < 0 || v.IDy1 > kLastAmplitudeIndex) return;
  const waveform::AmplitudeScale& scale =
      waveform::kAmplitudeScales[static_cast<std::size_t>(v.IDy1)];
  v.Dy1 = scale.amperesPerDivision;
  Amper1->text = scale.label;
}

// Changes only the scale and its label. Times held in divisions now stand for other seconds, so
// the caller has to rewrite T1 and T2, as CurRotaSChange does.
void TFenCouElec::CalDt() {
  TVarDll& v = *PFenUST;
  if (v.IDt < 0 || v.IDt > kLastTimeIndex) return;
  const waveform::TimeScale& scale = waveform::kTimeScales[static_cast<std::size_t>(v.IDt)];
  v.Dt = scale.secondsPerDivision;
  Temps->text = scale.label;
}

std::u16string TFenCouElec::MmSs(double T2b) {
  return editor::MmSs(*PFenUST, T2b);
}

double TFenCouElec::FMmSs(std::u16string_view Str) {
  return editor::FMmSs(*PFenUST, Str);
}

void TFenCouElec::setReadouts(std::u16string_view time, std::u16string_view current) {
  XDt->text = time;
  YDt->text = current;
}

// Draws the segment in PPt with the working codes J1 to J3, and may write a limited end time back
// into PPt[9].
void TFenCouElec::CalFoncY(std::uint8_t Couleur) {
  TVarDll& v = *PFenUST;
  plotSegment(v.J1, v.J2, v.J3, Couleur, true);
}

// Draws in white with the caller's codes and leaves PPt untouched: appendShape stores PPt and
// chains from its end time right after this call.
void TFenCouElec::BOCalFoncY(std::int32_t r1, std::int32_t r2, std::int32_t r3) {
  plotSegment(r1, r2, r3, 1, false);
}

// Walks the pixel columns between PPt[8] and PPt[9], evaluates the curve at each and joins
// neighbouring rows. A segment from 2 to 4 divisions gives i = 60 to 120, picture columns 90 to
// 150.
void TFenCouElec::plotSegment(std::int32_t r1, std::int32_t r2, std::int32_t r3,
                              std::uint8_t Couleur, bool limitEnd) {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  toolkit::Canvas& canvas = Image1->canvas;

  const std::optional<std::int32_t> first = pixelOf(kPixelsPerDivision * v.PPt[8]);
  if (limitEnd) {
    // The end is cut to the screen first, then raised to the start if that lies further. A start
    // of 11 gives 11 to 11, and the column limit below then leaves nothing to draw.
    if (v.PPt[9] > kScreenDivisions) v.PPt[9] = kScreenDivisions;
    if (v.PPt[8] > v.PPt[9]) v.PPt[9] = v.PPt[8];
  }
  const std::optional<std::int32_t> last = pixelOf(kPixelsPerDivision * v.PPt[9]);
  // If the first column is off the screen, the first stroke drawn starts from the zero row.
  v.T3 = kZeroRow;
  if (!first || !last || *last < *first) return;
  // Never past column 330, whatever the segment's times.
  const std::int32_t end = std::min(*last, kScreenRight - kScreenLeft);

  // Only the last point drawn shows in the readouts: it is formatted once, after the loop.
  bool drawn = false;
  double shownTime = 0;
  double shownCurrent = 0;
  for (std::int32_t i = *first; i <= end; ++i) {
    v.td = i / kPixelsPerDivision;
    v.yd = waveform::EquaCouElec(r1, r2, r3, v.PPt, v.td).value_or(0.0);
    v.X1 = i + kScreenLeft;
    // A row that cannot be a pixel becomes 10000, which onScreenRow refuses. A current of twice
    // Dy1 gives 150 - 60 = row 90.
    v.Y1 = pixelOf(kZeroRow - kPixelsPerDivision * v.yd / v.Dy1).value_or(10000);
    // A skipped column leaves T3 alone, so the next stroke starts at the last row drawn, one
    // column to its left.
    if (!onScreenRow(v.Y1)) continue;
    // 0 erases by drawing over the curve in black, 1 draws in white; another value keeps the pen's
    // colour and the readouts.
    if (Couleur == 0) {
      canvas.pen.colour = zorvanel::kBlack;
    } else if (Couleur == 1) {
      canvas.pen.colour = zorvanel::kWhite;
      shownTime = v.td * v.Dt;
      shownCurrent = v.yd;
    }
    drawn = true;
    canvas.pen.style = toolkit::PenStyle::Solid;
    if (i == *first)
      canvas.moveTo(v.X1, v.Y1);
    else
      canvas.moveTo(v.X1 - 1, v.T3);
    canvas.lineTo(v.X1, v.Y1);
    v.T3 = v.Y1;
  }
  if (!drawn) return;
  if (Couleur == 0) {
    setReadouts(kErasedReadout, kErasedReadout);
  } else if (Couleur == 1) {
    setReadouts(readoutText(shownTime, decimalSeparator_),
                readoutText(shownCurrent, decimalSeparator_));
  }
}

// Dpt[i] x 30 (the opening) and 30 x Dpt[i] (a click) are the same double, so one
// routine draws for both. A value whose row cannot be a pixel (a hand-made zone) is passed
// over as an empty column is.
void TFenCouElec::drawPointCurve() {
  TVarDll& v = *PFenUST;
  const TZonePar& zone = *v.PZp;
  toolkit::Canvas& canvas = Image1->canvas;
  v.X1 = 0;
  v.Y1 = 0;
  for (std::int32_t i = 0; i < kPointColumns; ++i) {
    // A missing column is bridged: the next value is joined by a straight line to the last one
    // drawn.
    if (zone.Dpt[i] == waveform::kMissingValue) continue;
    const std::optional<std::int32_t> row =
        pixelOf(kZeroRow - kPixelsPerDivision * zone.Dpt[i] / v.Dy1);
    if (!row) continue;
    v.Ypt = *row;
    canvas.pen.colour = zorvanel::kWhite;
    canvas.pen.style = toolkit::PenStyle::Solid;
    if (i == 0)
      canvas.moveTo(kScreenLeft, kZeroRow);
    else
      canvas.moveTo(v.X1 + kScreenLeft, v.Y1);
    canvas.lineTo(i + kScreenLeft, v.Ypt);
    v.X1 = i;
    v.Y1 = v.Ypt;
  }
}

// Leaves the pointer's column in Xpt and its current in YDp, where Image1Click picks them up. With
// Dy1 = 2, row 90 reads (150 - 90) * 2 / 30 = 4 A.
void TFenCouElec::Image1MouseMove(int X, int Y) {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  toolkit::Application& application = owner();
  v.OldCursor = static_cast<std::int16_t>(toolkit::Cursor::Default);
  v.NewCursor = static_cast<std::int16_t>(application.cursor());
  const bool defaultShape = application.cursor() == toolkit::Cursor::Default;
  // Column 330 is left out here, as a point curve has values for columns 0 to 299 only.
  if (Y >= kScreenTop && Y <= kScreenBottom && X >= kScreenLeft && X < kScreenRight && v.BTt) {
    v.Xpt = X - kScreenLeft;
    v.Ypt = Y;
    v.XDp = v.Xpt * v.Dt / kPixelsPerDivision;
    v.YDp = (kZeroRow - Y) * v.Dy1 / kPixelsPerDivision;
    setReadouts(readoutText(v.XDp, decimalSeparator_), readoutText(v.YDp, decimalSeparator_));
    if (defaultShape) application.setCursor(toolkit::Cursor::HandPoint);
  } else {
    setReadouts(kNoReadout, kNoReadout);
    if (!defaultShape) application.setCursor(toolkit::Cursor::Default);
  }
}

void TFenCouElec::Image1Click() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  if (!v.BTt) return;
  // The picture is reloaded before the whole curve is drawn again, otherwise the strokes to the
  // replaced value would stay.
  loadScreenPicture();
  v.PZp->Dpt[std::clamp(v.Xpt, 0, kPointColumns - 1)] = v.YDp;
  drawPointCurve();
}

// Redraws the waiting segment, then the stored ones, at the new amplitude scale. The replay
// borrows PPt and J1 to J3, so they are saved first and put back at the end.
void TFenCouElec::CurRotaIChange() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  const TZonePar& zone = *v.PZp;
  setReadouts(kNoReadout, kNoReadout);
  v.r = static_cast<std::uint16_t>(CurRotaI->position / kAmplitudeKnobStep);
  v.IDy1 = amplitudeIndexOfKnob(CurRotaI->position);
  // Must come before the drawing, which divides by Dy1.
  CalDy1();
  loadScreenPicture();
  // Saved before CalFoncY, so that an end time it limits is restored too.
  v.Sa = v.PPt;
  // Equal start and end times mean that no segment is waiting.
  if (v.PPt[8] != v.PPt[9]) CalFoncY(1);
  v.J1b = v.J1;
  v.J2b = v.J2;
  v.J3b = v.J3;
  const std::int32_t stored = std::min(zone.Ipt, kPointColumns);
  // Segment k has ten values from Dpt[10k] and three codes from Dfnc[3k]: k = 2 takes Dpt[20] to
  // [29] and Dfnc[6] to [8].
  for (std::int32_t i = 0, k = 0; i < stored; i += 10, ++k) {
    std::copy_n(zone.Dpt + i, 10, v.PPt.begin());
    v.J1 = zone.Dfnc[3 * k];
    v.J2 = zone.Dfnc[3 * k + 1];
    v.J3 = zone.Dfnc[3 * k + 2];
    CalFoncY(1);
  }
  v.PPt = v.Sa;
  v.J1 = v.J1b;
  v.J2 = v.J2b;
  v.J3 = v.J3b;
}

// Nothing is redrawn here: the curves are placed by divisions, so only the time texts follow the
// new scale.
void TFenCouElec::CurRotaSChange() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  setReadouts(kNoReadout, kNoReadout);
  // T2 is turned into divisions while Dt is still the old scale. At 2 s per division, 4 s is 2
  // divisions, which at 5 s per division becomes 10 s.
  v.a1 = FMmSs(T2->text) / v.Dt;
  v.r = static_cast<std::uint16_t>(CurRotaS->position / kTimeKnobStep);
  v.IDt = timeIndexOfKnob(CurRotaS->position);
  CalDt();
  T1->setText(MmSs(v.PPt[8] * v.Dt));
  T2->setText(MmSs(v.a1 * v.Dt));
}

}  // namespace zorvanel::editor
