// The ready-made shapes: the eight buttons of the " Courbes " group, the one procedure
// that appends a shape, and its two helpers BOEnregist and ReInitCou.
#include "UCouElec/shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "UCouElec/fen_cou_elec.hpp"
#include "UCouElec/screen.hpp"
#include "UCouElec/time_text.hpp"
#include "host/services/host_report.hpp"
#include "host/services/number_text.hpp"
#include "platform/platform.hpp"
#include "resources/window_definition.hpp"

namespace zorvanel::editor {
namespace {

// Places in a segment: a, b, e, c, d, f, g, h, start, end.
constexpr std::size_t kA = 0;
constexpr std::size_t kB = 1;
constexpr std::size_t kE = 2;
constexpr std::size_t kG = 6;
constexpr std::size_t kH = 7;
constexpr std::size_t kStart = 8;
constexpr std::size_t kEnd = 9;

constexpr double kTwoPi = 6.283185307179586;
// A level may reach five divisions of the amplitude scale, both ways.
constexpr double kLevelDivisions = 5.0;

// StrElcToFloat of a field's text, run in the host's floating-point environment.
double fieldValue(platform::FloatingPointScope& fp, StrElcToFloatFunction read,
                  const std::u16string& text) {
  return fp.callOut([&] { return read(text.c_str()); });
}

double levelOf(const TVarDll& v, Level level) {
  switch (level) {
    case Level::Upper:
      return v.F1;
    case Level::Lower:
      return v.b1;
    case Level::Zero:
      break;
  }
  return 0.0;
}

// PPt := the piece starting at v.c1, every value it does not name 0; the expressions
// keep their written order, the stored values depend on it to the last bit.
void buildPiece(TVarDll& v, const Piece& piece) {
  std::array<double, 10>& p = v.PPt;
  p.fill(0.0);
  const double s = v.c1;
  const double level = levelOf(v, piece.level);
  switch (piece.kind) {
    case PieceKind::Flat:
      p[kH] = level;
      break;
    case PieceKind::Rise: {
      const double from = levelOf(v, piece.from);
      v.a1 = (level - from) / v.e1;
      p[kA] = v.a1;
      p[kB] = from - s * v.a1;
      break;
    }
    case PieceKind::RiseFromZero:
      v.a1 = level / v.e1;
      p[kA] = v.a1;
      p[kB] = (0 - s) * v.a1;
      break;
    case PieceKind::Fall:
      p[kA] = -v.a1;
      p[kB] = level + s * v.a1;
      break;
    case PieceKind::Sine: {
      const double omega = kTwoPi / v.e1;
      p[kA] = omega;
      p[kB] = (0 - omega) * s;
      p[kG] = v.F1;
      p[kH] = v.b1;
      break;
    }
  }
  if (piece.kind != PieceKind::Flat) {
    p[kE] = 1;
    if (piece.kind != PieceKind::Sine) p[kG] = 1;
  }
  p[kStart] = v.c1;
  p[kEnd] = v.c1 + piece.lengths * v.e1;
}

}  // namespace

void TFenCouElec::bindShapes() {
  Sinus->onClick = [this] { SinusClick(); };
  MonoTrian->onClick = [this] { MonoTrianClick(); };
  CourbCar->onClick = [this] { CourbCarClick(); };
  Triangle->onClick = [this] { TriangleClick(); };
  CarPlatCar->onClick = [this] { CarPlatCarClick(); };
  TriPlatTri->onClick = [this] { TriPlatTriClick(); };
  ICarPlatCar->onClick = [this] { ICarPlatCarClick(); };
  ITriPlatTri->onClick = [this] { ITriPlatTriClick(); };
}

void TFenCouElec::SinusClick() {
  appendShape(shapes::kSinus);
}
void TFenCouElec::MonoTrianClick() {
  appendShape(shapes::kMonoTrian);
}
void TFenCouElec::CourbCarClick() {
  appendShape(shapes::kCourbCar);
}
void TFenCouElec::TriangleClick() {
  appendShape(shapes::kTriangle);
}
void TFenCouElec::CarPlatCarClick() {
  appendShape(shapes::kCarPlatCar);
}
void TFenCouElec::TriPlatTriClick() {
  appendShape(shapes::kTriPlatTri);
}
void TFenCouElec::ICarPlatCarClick() {
  appendShape(shapes::kICarPlatCar);
}
void TFenCouElec::ITriPlatTriClick() {
  appendShape(shapes::kITriPlatTri);
}

void TFenCouElec::BOEnregist(std::int32_t r1, std::int32_t r2, std::int32_t r3) {
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;
  // The shapes check the room first; this only keeps the zone's bounds.
  if (!roomForSegment(zone.Ipt, zone.Ifnc)) return;
  std::copy(v.PPt.begin(), v.PPt.end(), zone.Dpt + zone.Ipt);
  zone.Dfnc[zone.Ifnc] = r1;
  zone.Dfnc[zone.Ifnc + 1] = r2;
  zone.Dfnc[zone.Ifnc + 2] = r3;
  zone.Ipt += kValuesPerSegment;
  zone.Ifnc += kCodesPerSegment;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = v.IDy1;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = v.IDt;
  zone.Dfnc[ZV_DFNC_AMPLITUDE2] = v.IDy2;
  zone.Dfnc[ZV_DFNC_KIND] = 0;
}

void TFenCouElec::ReInitCou() {
  TVarDll& v = *PFenUST;
  for (toolkit::MaskEdit* field : {g, a, c, h, b, d, e, f})
    field->setText(resources::kZeroCoefficient);
  v.J1 = v.J2 = v.J3 = 0;
  for (toolkit::ComboBox* list : functionLists()) list->select(0);
}

void TFenCouElec::appendShape(const Shape& shape) {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  const TZonePar& zone = *v.PZp;

  // A missing number-text function is reported whatever state the window is in.
  const StrElcToFloatFunction read = findStrElcToFloat();
  if (read == nullptr) {
    reportMissingFunction(fp, "StrElcToFloat", shape.N);
    return;
  }
  // Not while a point curve is drawn, a computed segment waits or the zone is full.
  if (v.BTt || !Calculer->enabled) return;
  // The periods, and room for all of them (more than 30 never fit).
  const auto refuse = [this](toolkit::MaskEdit& field, std::u16string_view shown) {
    field.setText(shown);
    setFocus(field.name);
  };
  const std::int64_t n = digitsValue(Periode->text);
  if (n == 0) return;
  if (n > kMaxValues / kValuesPerSegment || n * shape.k + zone.Ipt > kMaxValues) {
    refuse(*Periode, u"0");
    return;
  }
  // From T1 to T2 (at most the end of the screen), in divisions.
  v.c1 = FMmSs(T1->text) / v.Dt;
  v.d1 = FMmSs(T2->text) / v.Dt;
  if (v.c1 > v.d1) return;
  v.e1 = kScreenDivisions;
  if (v.d1 > v.e1) v.d1 = v.e1;
  // A piece must have a length: a start past the screen, or a start and an end that
  // read the same at the fastest scales, leave none (or a tiny negative one).
  if (!shape.lengthAfterLevels) {
    v.e1 = (v.d1 - v.c1) / static_cast<double>(n * shape.m);
    if (!(v.e1 > 0)) return;
  }
  // The two levels, each within five divisions of the amplitude scale.
  v.F1 = fieldValue(fp, read, VHaut->text);
  if (std::isnan(v.F1)) return;
  v.b1 = fieldValue(fp, read, VBas->text);
  if (std::isnan(v.b1)) return;
  v.a1 = kLevelDivisions * v.Dy1;
  if (std::abs(v.F1) > v.a1) {
    refuse(*VHaut, resources::kZeroCoefficient);
    return;
  }
  if (std::abs(v.b1) > v.a1) {
    refuse(*VBas, resources::kZeroCoefficient);
    return;
  }
  // The sine's piece length, one piece a period, comes after the level tests.
  if (shape.lengthAfterLevels) {
    v.e1 = (v.d1 - v.c1) / static_cast<double>(n);
    if (!(v.e1 > 0)) return;
  }

  // n periods, piece after piece, each drawn and stored; the times add up piece by
  // piece, as the stored segments must meet end to start.
  for (std::int32_t period = 1; period <= n; ++period) {
    for (const Piece& piece : shape.pieces) {
      buildPiece(v, piece);
      const std::int32_t fnc2 = piece.kind == PieceKind::Sine ? ZV_FNC_SIN : ZV_FNC_NONE;
      BOCalFoncY(ZV_FNC_NONE, fnc2, ZV_FNC_NONE);
      BOEnregist(ZV_FNC_NONE, fnc2, ZV_FNC_NONE);
      v.c1 = v.PPt[kEnd];
    }
  }

  // Ready for the next segment or shape, from the end of this one.
  ReInitCou();
  Modifier->enabled = true;
  Valider->enabled = true;
  setButtonsForRoom();
  T2->setText(MmSs(v.c1 * v.Dt));
  T1->setText(T2->text);
  v.PPt[kStart] = v.PPt[kEnd];
}

}  // namespace zorvanel::editor
