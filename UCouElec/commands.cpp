// Segment entry: computing, storing, taking back and clearing a segment, the point curve's
// start and store, the function lists, the On/Off button and validation.
#include <algorithm>
#include <cmath>
#include <string>

#include "UCouElec/error_box.hpp"
#include "UCouElec/fen_cou_elec.hpp"
#include "UCouElec/number_patterns.hpp"
#include "UCouElec/screen.hpp"
#include "UCouElec/zone_check.hpp"
#include "host/services/host_array.hpp"
#include "host/services/host_report.hpp"
#include "host/services/number_text.hpp"
#include "host/services/resistance.hpp"
#include "host/services/texts.hpp"
#include "resources/window_definition.hpp"
#include "waveform/evaluator.hpp"

namespace zorvanel::editor {
namespace {

// Numbers of the host error reports, one per call site.
constexpr int kCalculerStrElcToFloatMissing = 8;
constexpr int kValiderStrToStrElcMissing = 11;
constexpr int kValiderStrElcToFloatMissing = 12;

constexpr std::int32_t kCoefficients = 8;  // a, b, e, c, d, f, g, h: PPt[0..7]
constexpr std::size_t kStart = 8;          // PPt[8], T1 in divisions
constexpr std::size_t kEnd = 9;            // PPt[9], T2 in divisions
// A coefficient's magnitude lies strictly between these, or it is 0.
constexpr double kSmallestCoefficient = 1e-9;
constexpr double kLargestCoefficient = 1e10;

[[nodiscard]] bool acceptableCoefficient(double value) {
  if (std::isnan(value)) return false;
  if (value == 0.0) return true;
  const double magnitude = std::fabs(value);
  return magnitude > kSmallestCoefficient && magnitude < kLargestCoefficient;
}

}  // namespace

void TFenCouElec::bindCommands() {
  Calculer->onClick = [this] { CalculerClick(); };
  Enregistrer->onClick = [this] { EnregistrerClick(); };
  Modifier->onClick = [this] { ModifierClick(); };
  Annuler->onClick = [this] { AnnulerClick(); };
  Valider->onClick = [this] { ValiderClick(); };
  ComboBox1->onClick = [this] { ComboBox1Click(); };
  ComboBox2->onClick = [this] { ComboBox2Click(); };
  ComboBox3->onClick = [this] { ComboBox3Click(); };
  AM->onClick = [this] { AMClick(); };
}

void TFenCouElec::CalculerClick() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;

  // 1
  const StrElcToFloatFunction read = findStrElcToFloat();
  if (read == nullptr) {
    reportMissingFunction(fp, "StrElcToFloat", kCalculerStrElcToFloatMissing);
    return;
  }
  // 2, 3
  const std::array<toolkit::MaskEdit*, 8> fields = coefficientFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::u16string& typed = fields[i]->text;
    v.PPt[i] = fp.callOut([&] { return read(typed.c_str()); });
  }
  v.PPt[kStart] = FMmSs(T1->text) / v.Dt;
  v.PPt[kEnd] = FMmSs(T2->text) / v.Dt;

  // 4, 5: an all-zero entry from time 0 starts a point curve.
  v.BTt = std::all_of(v.PPt.begin(), v.PPt.begin() + kCoefficients + 1,
                      [](double value) { return value == 0.0; });
  if (v.BTt) CurRotaI->enabled = false;
  if (v.PPt[kStart] == v.PPt[kEnd] && !v.BTt) return;

  // 6: one box per refused value, in the order a, b, e, c, d, f, g, h.
  for (std::int32_t i = 0; i < kCoefficients; ++i) {
    double& value = v.PPt[static_cast<std::size_t>(i)];
    if (acceptableCoefficient(value)) continue;
    errorBox(fp, owner(), text(TextId::kValueOutOfRange));
    value = 0;
  }

  // 7: a point curve is only ever the whole waveform.
  if (zone.Ipt > 9) v.BTt = false;

  // 8
  Calculer->enabled = false;
  Enregistrer->enabled = true;
  Annuler->enabled = false;
  Modifier->enabled = false;

  // 9
  if (v.BTt) {
    zone.Dpt[0] = 0;
    zone.Dpt[kPointColumns - 1] = 0;
    std::fill(zone.Dpt + 1, zone.Dpt + kPointColumns - 1, waveform::kMissingValue);
  } else {
    CalFoncY(1);
    T2->setText(MmSs(v.PPt[kEnd] * v.Dt));
  }

  // 10
  setEntryEnabled(false);
}

void TFenCouElec::EnregistrerClick() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;

  if (v.BTt) {
    zone.Ipt = kPointColumns;
    zone.Dfnc[ZV_DFNC_AMPLITUDE] = v.IDy1;
    zone.Dfnc[ZV_DFNC_TIME_SCALE] = v.IDt;
    zone.Dfnc[ZV_DFNC_AMPLITUDE2] = v.IDy2;
    zone.Dfnc[ZV_DFNC_KIND] = 1;
  } else if (!roomForSegment(zone.Ipt, zone.Ifnc)) {
    // 30 segments are stored: the computed one goes from the screen and the entry comes
    // back empty, with nothing more to compute.
    CalFoncY(0);
    v.PPt[kEnd] = v.PPt[kStart];
    Reinitialis();
    Enregistrer->enabled = false;
    Calculer->enabled = false;
    Modifier->enabled = zone.Ipt >= kValuesPerSegment;
    errorBox(fp, owner(), text(TextId::kSegmentsFull));
    return;
  } else {
    BOEnregist(v.J1, v.J2, v.J3);  // the segment, its codes and the scale slots
    T1->setText(T2->text);
  }
  // Nothing is pending any more: a scale change redraws no computed segment.
  v.PPt[kStart] = v.PPt[kEnd];

  if (v.BTt)
    v.BTt = false;
  else
    Modifier->enabled = true;
  Valider->enabled = true;
  Reinitialis();
  setButtonsForRoom();
}

void TFenCouElec::setButtonsForRoom() {
  Enregistrer->enabled = false;
  if (PFenUST->PZp->Ipt == kMaxValues) {
    Calculer->enabled = false;
    Annuler->enabled = false;
  } else {
    Calculer->enabled = true;
  }
}

void TFenCouElec::ModifierClick() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;
  if (zone.Ipt < kValuesPerSegment || zone.Ipt > kMaxValues || zone.Ifnc < kCodesPerSegment ||
      zone.Ifnc > kMaxCodes)
    return;

  // 1
  zone.Ipt -= kValuesPerSegment;
  zone.Ifnc -= kCodesPerSegment;
  double* const values = zone.Dpt + zone.Ipt;
  const std::int32_t* const codes = zone.Dfnc + zone.Ifnc;

  // 2, 3: a value the field cannot show comes back as 0, in the field and the zone.
  const std::array<toolkit::MaskEdit*, 8> fields = coefficientFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    double& value = values[i];
    if (std::isnan(value) || std::fabs(value) >= kLargestCoefficient) value = 0;
    std::optional<std::u16string> shown = coefficientText(value, decimalSeparator_);
    if (!shown) {
      value = 0;
      shown = coefficientText(0.0, decimalSeparator_);
    }
    fields[i]->setText(*shown);
  }

  // 4: the times at the scale in force; the scale indexes stay as they are.
  T1->setText(MmSs(values[kStart] * v.Dt));
  T2->setText(MmSs(values[kEnd] * v.Dt));

  // 5
  v.J1 = codes[0];
  v.J2 = codes[1];
  v.J3 = codes[2];
  ComboBox1->select(v.J1);
  ComboBox2->select(v.J2);
  ComboBox3->select(v.J3);

  // 6
  std::copy_n(values, kValuesPerSegment, v.PPt.begin());
  CalFoncY(0);
  v.PPt[kEnd] = v.PPt[kStart];

  // 7, 8
  Calculer->enabled = true;
  Enregistrer->enabled = false;
  if (zone.Ipt == 0) {
    Modifier->enabled = false;
    Valider->enabled = false;
    CurRotaI->enabled = true;
    CurRotaS->enabled = true;
  }
}

void TFenCouElec::AnnulerClick() {
  Reinitialis();
  Enregistrer->enabled = false;
  Calculer->enabled = true;
}

void TFenCouElec::Reinitialis() {
  ReInitCou();
  setEntryEnabled(true);
}

void TFenCouElec::ComboBox1Click() {
  PFenUST->J1 = ComboBox1->itemIndex;
}
void TFenCouElec::ComboBox2Click() {
  PFenUST->J2 = ComboBox2->itemIndex;
}
void TFenCouElec::ComboBox3Click() {
  PFenUST->J3 = ComboBox3->itemIndex;
}

void TFenCouElec::AMClick() {
  AM->text = text(AM->down ? TextId::kOn : TextId::kOff);
  AM->colour = AM->down ? zorvanel::kLime : zorvanel::kBlack;
}

void TFenCouElec::ValiderClick() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  // Both functions are looked up, and the resistance read, before anything is written:
  // a validation that cannot finish leaves the host's zone and component as they were.
  const StrToStrElcFunction normalise = findStrToStrElc();
  if (normalise == nullptr) {
    reportMissingFunction(fp, "StrToStrElc", kValiderStrToStrElcMissing);
    return;
  }
  const StrElcToFloatFunction read = findStrElcToFloat();
  if (read == nullptr) {
    reportMissingFunction(fp, "StrElcToFloat", kValiderStrElcToFloatMissing);
    return;
  }
  {
    NumberWorkBuffer buffer;
    v.sp = buffer.data();
    v.ValResi = validatedResistance(readNumberText(fp, normalise, read, buffer, Ri->text));
    v.sp = nullptr;
  }
  AComposant* component = ComponentArray(v.PA).at(v.INbrComposant);
  if (component == nullptr || v.Pz == nullptr) return;

  // Everything of the working copy but its resistance, which comes from Ri alone.
  const TZonePar& working = *v.PZp;
  TZonePar& zone = *v.Pz;
  zone.Ipt = working.Ipt;
  zone.Ifnc = working.Ifnc;
  std::copy(std::begin(working.Dpt), std::end(working.Dpt), std::begin(zone.Dpt));
  std::copy(std::begin(working.Dfnc), std::end(working.Dfnc), std::begin(zone.Dfnc));
  zone.Dfnc[ZV_DFNC_SENSE] = CheckGen->checked ? -1 : 1;
  zone.Dfnc[ZV_DFNC_CYCLE] = Cycle->checked ? 1 : 0;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = v.IDy1;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = v.IDt;
  zone.Dfnc[ZV_DFNC_AMPLITUDE2] = v.IDy2;
  zone.ResInt = v.ValResi;

  component->RNbBorn = 2;
  component->RLgPtr = sizeof(TZonePar);
  component->RPtr = reinterpret_cast<std::uintptr_t>(v.Pz);
  v.QuitValid = true;
  TFenCouElec& window = v.PFenCouElec != nullptr ? *v.PFenCouElec : *this;
  window.close();
}

}  // namespace zorvanel::editor
