/*
 * Lets the user enter amplitude, phase, frequency, internal resistance and sense for one
 * component. The constructor binds the controls, installs the handlers and creates the window,
 * which fills the fields from the zone in edit mode. Validating parses the fields, writes zone and
 * component together and closes the window. The handlers reach the host's data through the
 * caller's record, which must outlive the window.
 */
#include "UTpsAmp/tps_amp.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "host/services/host_array.hpp"
#include "host/services/host_report.hpp"
#include "host/services/number_text.hpp"
#include "host/services/resistance.hpp"
#include "host/services/texts.hpp"
#include "host/services/window_protocol.hpp"
#include "resources/window_definition.hpp"

namespace zorvanel::dialog {

// Called from the constructor's initialiser list, once the Form base exists. The members it binds
// are references and cannot be null, so a miss has to throw.
template <class Control>
Control& TFenTpsElec::control(std::string_view name) {
  // The definition and this code travel together: a missing control is a build fault.
  auto* found = find<Control>(name);
  if (found == nullptr) throw std::logic_error("TFenTpsElec: no control " + std::string(name));
  return *found;
}

TFenTpsElec::TFenTpsElec(toolkit::Application& Appli, PTUc PcFenUTT)
    : toolkit::Form(Appli, resources::dialogWindow()),
      PFenUTT(PcFenUTT),
      LEr(control<toolkit::Label>("LEr")),
      Er(control<toolkit::Edit>("Er")),
      LEri(control<toolkit::Label>("LEri")),
      Eri(control<toolkit::Edit>("Eri")),
      CheckGen2(control<toolkit::CheckBox>("CheckGen2")),
      LEa(control<toolkit::Label>("LEa")),
      Ea(control<toolkit::Edit>("Ea")),
      LEfr(control<toolkit::Label>("LEfr")),
      Efr(control<toolkit::Edit>("Efr")),
      Valider2(control<toolkit::Button>("Valider2")) {
  onCreate = [this] { FormCreate(); };
  onClose = [this] { FormClose(); };
  onDestroy = [this] { FormDestroy(); };
  onHelp = [this](std::uint16_t command, std::intptr_t data, bool& callHelp) {
    return FormHelp(command, data, callHelp);
  };
  Valider2.onClick = [this] { Valider2Click(); };
  // Comes last because it raises the creation event, which needs the handlers above. The caller
  // has not yet set record.PFenTpsElec at that point.
  create();
}

TFenTpsElec::~TFenTpsElec() {
  // Done here because the handlers use members of this class, which are gone once the base
  // destructor runs.
  destroy();
}

void TFenTpsElec::FormCreate() {
  platform::FloatingPointScope fp;
  TVarTps& record = *PFenUTT;
  AComposant* component = ComponentArray(record.PA).at(record.INbrComposant);
  if (component == nullptr) return;
  caption = windowCaption(*component);
  LEr.text = text(TextId::kAmplitude);
  LEa.text = text(TextId::kPhase);
  LEri.text = text(TextId::kInternalResistance);
  LEfr.text = text(TextId::kHertz);
  CheckGen2.text = text(TextId::kGenerator);
  Valider2.text = text(TextId::kValidate);
  // These zeros stay in create mode; in edit mode Eri also keeps its zero when the stored
  // resistance reaches kShownResistanceLimit.
  for (toolkit::Edit* field : {&Er, &Ea, &Eri, &Efr}) field->text = u"0";

  if (!record.CreaModif) {
    component->RNbBorn = 2;
  } else {
    const FloatToStrElcFunction format = findFloatToStrElc();
    if (format == nullptr) {
      reportMissingFunction(fp, "FloatToStrElc", 14);
      return;
    }
    const TZonePar& zone = *record.Pz;
    NumberWorkBuffer buffer;
    record.sp = buffer.data();
    Er.text = formatNumber(fp, format, zone.Dpt[0], buffer);
    Ea.text = formatNumber(fp, format, zone.Dpt[1], buffer);
    Efr.text = formatNumber(fp, format, zone.Dpt[2], buffer);
    if (zone.ResInt < kShownResistanceLimit)
      Eri.text = formatNumber(fp, format, zone.ResInt, buffer);
    // The buffer is local, so the record must not keep its address after this block.
    record.sp = nullptr;
    // Any sense other than 1 ticks the box, and validating a ticked box stores -1.
    CheckGen2.checked = zone.Dfnc[ZV_DFNC_SENSE] != 1;
  }
  QuitValid = false;
}

void TFenTpsElec::Valider2Click() {
  platform::FloatingPointScope fp;
  TVarTps& record = *PFenUTT;
  // Both functions are looked up before anything is written, so that a validation that
  // cannot finish leaves the zone and the component as they were.
  const StrToStrElcFunction normalise = findStrToStrElc();
  if (normalise == nullptr) {
    reportMissingFunction(fp, "StrToStrElc", 15);
    return;
  }
  const StrElcToFloatFunction read = findStrElcToFloat();
  if (read == nullptr) {
    reportMissingFunction(fp, "StrElcToFloat", 16);
    return;
  }

  NumberWorkBuffer buffer;
  record.sp = buffer.data();
  const auto valueOf = [&](const toolkit::Edit& field) {
    return readNumberText(fp, normalise, read, buffer, field.text);
  };
  // A field that reads as NaN counts as 0 here; the resistance goes to validatedResistance as
  // read.
  const auto numberOrZero = [](double value) { return std::isnan(value) ? 0.0 : value; };
  const double amplitude = numberOrZero(valueOf(Er));
  const double phase = numberOrZero(valueOf(Ea));
  const double frequency = numberOrZero(valueOf(Efr));
  record.ValResi = validatedResistance(valueOf(Eri));
  record.sp = nullptr;

  AComposant* component = ComponentArray(record.PA).at(record.INbrComposant);
  // Last early exit, placed before the first write to zone or component; the window stays open and
  // QuitValid is unchanged.
  if (component == nullptr || record.Pz == nullptr) return;
  TZonePar& zone = *record.Pz;
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = CheckGen2.checked ? -1 : 1;
  zone.Dpt[0] = amplitude;
  zone.Dpt[1] = phase;
  zone.Dpt[2] = frequency;
  zone.ResInt = record.ValResi;
  component->RNbBorn = 2;
  component->RLgPtr = sizeof(TZonePar);
  // The component receives the address of the host's zone, not a copy, so that zone must live as
  // long as the component uses it.
  component->RPtr = reinterpret_cast<std::uintptr_t>(record.Pz);
  QuitValid = true;
  close();
}

void TFenTpsElec::FormClose() {
  platform::FloatingPointScope fp;
  // QuitValid is not consulted, so the notice is the same with or without validation.
  noticeWindowClosed(fp, PFenUTT->PA, PFenUTT->INbrComposant);
}

bool TFenTpsElec::FormHelp(std::uint16_t, std::intptr_t, bool& callHelp) {
  platform::FloatingPointScope fp;
  askHostForHelp(fp, PFenUTT->PD, ZV_HELP_FROM_DIALOG);
  // The command and its data are ignored: the host gets the same request whichever control asked.
  callHelp = false;
  return false;
}

void TFenTpsElec::FormDestroy() {
  // Still reads the record, so the caller may free it only after the window is destroyed.
  releaseWindowCount(PFenUTT->PD);
}

}  // namespace zorvanel::dialog
