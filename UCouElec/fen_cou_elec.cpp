// The editor window: construction, opening in create and edit mode, close, help and
// destruction.
#include "UCouElec/fen_cou_elec.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "UCouElec/pictures.hpp"
#include "UCouElec/screen.hpp"
#include "UCouElec/slots.hpp"
#include "UCouElec/zone_check.hpp"
#include "host/services/host_array.hpp"
#include "host/services/host_report.hpp"
#include "host/services/number_text.hpp"
#include "host/services/resistance.hpp"
#include "host/services/texts.hpp"
#include "host/services/window_protocol.hpp"
#include "resources/window_definition.hpp"
#include "waveform/evaluator.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::editor {
namespace {

using toolkit::Button;
using toolkit::CheckBox;
using toolkit::ComboBox;
using toolkit::Dial;
using toolkit::Edit;
using toolkit::GroupBox;
using toolkit::Image;
using toolkit::Label;
using toolkit::MaskEdit;
using toolkit::Panel;
using toolkit::SpeedButton;
using toolkit::ToggleButton;

using resources::kZeroCoefficient;
constexpr std::u16string_view kZeroTime = u"00:00:00:000000000";
constexpr std::u16string_view kTwoSeconds = u"00:00:02:000000000";
// A text equal to this mark stops fillFunctionLists, so the lists may hold fewer than
// kFunctionNames names.
constexpr std::u16string_view kFunctionListEnd = u"/#";
constexpr std::size_t kFunctionNames = 9;  // Exp .. Sqrt after "none"
// Goes to the host error report; it differs from the numbers 8, 11 and 12 used in commands.cpp, so
// the report tells which call site lacked its function.
constexpr std::int32_t kFloatToStrElcMissing = 13;

// Captions replaced at opening, before the mode is set up; GroupBox1, Clear and LabPer
// (and GroupC again) come at the end of the opening, and AM with its state.
struct LocalisedCaption {
  std::string_view control;
  TextId text;
};
// The names are looked up at run time through required(), so a name missing from the window
// definition ends the opening with an exception instead of leaving a caption untranslated.
constexpr LocalisedCaption kOpeningCaptions[] = {
    {"GroupC", TextId::kCursors},
    {"GroupA", TextId::kCurrentAmplitude},
    {"Cycle", TextId::kInfiniteCycle},
    {"CheckGen", TextId::kGenerator},
    {"GroupA2", TextId::kAmperesPerDivision},
    {"GroupT", TextId::kTimePerDivision},
    {"LabX", TextId::kX},
    {"LabY", TextId::kY},
    {"GroupB", TextId::kTimeBounds},
    {"LabT1", TextId::kT1},
    {"LabT2", TextId::kT2},
    {"Calculer", TextId::kCalculate},
    {"Enregistrer", TextId::kSave},
    {"Modifier", TextId::kModify},
    {"Annuler", TextId::kCancel},
    {"Valider", TextId::kValidate},
    {"LRi", TextId::kInternalResistance},
};
constexpr LocalisedCaption kClosingCaptions[] = {
    {"GroupBox1", TextId::kCurves},
    {"GroupC", TextId::kCursors},
    {"Clear", TextId::kInitializeFunctions},
    {"LabPer", TextId::kPeriod},
};

// Since a failed lookup throws, the control pointers need no null test once bindControls has
// returned. FormCreate calls it with the general Control type to set the text of controls of
// different kinds.
template <class T>
T* required(const toolkit::Form& form, std::string_view name) {
  T* control = form.find<T>(name);
  // The definition is our own data: a missing control is a build fault that the tests
  // find; it ends the caller's export through its guard, never the host.
  if (control == nullptr) throw std::logic_error("editor window definition lacks a control");
  return control;
}

// The component record the window belongs to; null when the host's array no longer
// holds it.
AComposant* componentOf(const TVarDll& v) {
  return ComponentArray(v.PA).at(v.INbrComposant);
}

// Only the exact value 2.0 takes the switch out of use; a parameter that the host's array does not
// supply leaves it usable.
bool powerSwitchOutOfUse(const TVarDll& v) {
  const double* parameter = ParameterArray(v.Par).at(ZV_PARAM_POWER_SWITCH_USE);
  return parameter != nullptr && *parameter == 2.0;
}

}  // namespace

// The order matters: bindCommands writes through the pointers that bindControls fills, and
// create() comes last because FormCreate needs the controls, the handlers and PFenUST in place.
TFenCouElec::TFenCouElec(toolkit::Application& Appli, PTVc PcFenUST)
    : toolkit::Form(Appli, resources::editorWindow(), editorPicture), PFenUST(PcFenUST) {
  bindControls();
  bindShapes();
  bindCommands();
  bindSlots();
  onCreate = [this] { FormCreate(); };
  onClose = [this] { FormClose(); };
  onDestroy = [this] { FormDestroy(); };
  onHelp = [this](std::uint16_t command, std::intptr_t data, bool& callHelp) {
    return FormHelp(command, data, callHelp);
  };
  Image1->onMouseMove = [this](int x, int y) { Image1MouseMove(x, y); };
  Image1->onClick = [this] { Image1Click(); };
  create();
}

TFenCouElec::~TFenCouElec() {
  // Called here and not left to the base class: the onDestroy handler runs FormDestroy, which
  // reads PFenUST, and this class's members are gone once the base destructor starts.
  destroy();
}

// An exception from here leaves the constructor, so ~TFenCouElec does not run for a window whose
// controls could not all be bound.
void TFenCouElec::bindControls() {
  Image1 = required<Image>(*this, "Image1");
  GroupBox4 = required<GroupBox>(*this, "GroupBox4");
  g = required<MaskEdit>(*this, "g");
  a = required<MaskEdit>(*this, "a");
  c = required<MaskEdit>(*this, "c");
  h = required<MaskEdit>(*this, "h");
  b = required<MaskEdit>(*this, "b");
  d = required<MaskEdit>(*this, "d");
  e = required<MaskEdit>(*this, "e");
  f = required<MaskEdit>(*this, "f");
  ComboBox1 = required<ComboBox>(*this, "ComboBox1");
  ComboBox2 = required<ComboBox>(*this, "ComboBox2");
  ComboBox3 = required<ComboBox>(*this, "ComboBox3");
  Calculer = required<Button>(*this, "Calculer");
  Enregistrer = required<Button>(*this, "Enregistrer");
  Modifier = required<Button>(*this, "Modifier");
  Annuler = required<Button>(*this, "Annuler");
  Valider = required<Button>(*this, "Valider");
  Panel2 = required<Panel>(*this, "Panel2");
  Panel1 = required<Panel>(*this, "Panel1");
  GroupC = required<GroupBox>(*this, "GroupC");
  CurRotaI = required<Dial>(*this, "CurRotaI");
  CurRotaS = required<Dial>(*this, "CurRotaS");
  AM = required<ToggleButton>(*this, "AM");
  GroupA2 = required<GroupBox>(*this, "GroupA2");
  GroupT = required<GroupBox>(*this, "GroupT");
  GroupA = required<GroupBox>(*this, "GroupA");
  GroupB = required<GroupBox>(*this, "GroupB");
  Amper1 = required<Label>(*this, "Amper1");
  Temps = required<Label>(*this, "Temps");
  LRi = required<Label>(*this, "LRi");
  LabX = required<Label>(*this, "LabX");
  LabY = required<Label>(*this, "LabY");
  LabT1 = required<Label>(*this, "LabT1");
  LabT2 = required<Label>(*this, "LabT2");
  LabPer = required<Label>(*this, "LabPer");
  Ri = required<Edit>(*this, "Ri");
  XDt = required<Edit>(*this, "XDt");
  YDt = required<Edit>(*this, "YDt");
  CheckGen = required<CheckBox>(*this, "CheckGen");
  Cycle = required<CheckBox>(*this, "Cycle");
  T1 = required<MaskEdit>(*this, "T1");
  T2 = required<MaskEdit>(*this, "T2");
  Periode = required<MaskEdit>(*this, "Periode");
  VHaut = required<MaskEdit>(*this, "VHaut");
  VBas = required<MaskEdit>(*this, "VBas");
  GroupBox1 = required<GroupBox>(*this, "GroupBox1");
  Sinus = required<SpeedButton>(*this, "Sinus");
  MonoTrian = required<SpeedButton>(*this, "MonoTrian");
  CourbCar = required<SpeedButton>(*this, "CourbCar");
  Triangle = required<SpeedButton>(*this, "Triangle");
  CarPlatCar = required<SpeedButton>(*this, "CarPlatCar");
  TriPlatTri = required<SpeedButton>(*this, "TriPlatTri");
  ICarPlatCar = required<SpeedButton>(*this, "ICarPlatCar");
  ITriPlatTri = required<SpeedButton>(*this, "ITriPlatTri");
  Utilis1 = required<SpeedButton>(*this, "Utilis1");
  Utilis2 = required<SpeedButton>(*this, "Utilis2");
  Utilis3 = required<SpeedButton>(*this, "Utilis3");
  Utilis4 = required<SpeedButton>(*this, "Utilis4");
  Clear = required<ToggleButton>(*this, "Clear");
}

void TFenCouElec::loadScreenPicture() {
  if (screenPicture_.empty()) screenPicture_.loadBmp(editorPicture(kScreenPictureName));
  Image1->canvas.picture = screenPicture_;
}

void TFenCouElec::setEntryEnabled(bool enabled) {
  // T1 is left out on purpose of the switch: its text is set by the commands, from the end of the
  // segment before or from the segment taken back by ModifierClick.
  for (MaskEdit* field : coefficientFields()) field->enabled = enabled;
  T2->enabled = enabled;
  for (ComboBox* list : functionLists()) list->enabled = enabled;
}

// Opening: each step below in its own part, in the order the window takes them. A missing
// FloatToStrElc stops the opening in edit mode; the window opens in the state reached.
void TFenCouElec::FormCreate() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  AComposant* component = componentOf(v);

  // 1, 2: the working copy of the zone.
  copyWorkingZone();
  // Read before the mode is set up, because replaying stored segments already writes readouts that
  // use it.
  decimalSeparator_ = platform::decimalSeparator();

  // 3 to 6: captions, the screen and the function lists.
  if (component != nullptr) caption = windowCaption(*component);
  for (const LocalisedCaption& entry : kOpeningCaptions)
    required<toolkit::Control>(*this, entry.control)->text = text(entry.text);
  loadScreenPicture();
  fillFunctionLists();

  // 7: field defaults.
  for (MaskEdit* field : coefficientFields()) field->setText(kZeroCoefficient);
  Ri->text = u"0";
  T1->setText(kZeroTime);
  T2->setText(kTwoSeconds);
  // Must precede the mode step: both openForPlacing and openForEditing select list entries from
  // these codes, and 0 is the entry "none".
  v.J1 = v.J2 = v.J3 = 0;

  // 8: the mode.
  bool showOn = false;
  // CreaModif false means create mode, where the On/Off button opens as Off whatever the zone
  // holds; edit mode takes its state from the zone's power slot.
  if (!v.CreaModif) {
    openForPlacing(component);
  } else {
    showOn = v.PZp->Dfnc[ZV_DFNC_POWER] != 0;
    // Stopping here skips everything below: AM keeps the state of the window definition, the slots
    // are not examined, and the knobs have neither a position nor a change handler.
    if (!openForEditing(fp)) return;
  }

  // 9: the On/Off button.
  const bool outOfUse = powerSwitchOutOfUse(v);
  // The stored state is kept even when the switch is out of use. With a power slot of 1 and a
  // parameter of 2.0, AM is down and reads On but is black and disabled, and FormClose writes the
  // 1 back.
  AM->down = showOn;
  AM->text = text(showOn ? TextId::kOn : TextId::kOff);
  AM->colour = showOn && !outOfUse ? zorvanel::kLime : zorvanel::kBlack;
  AM->enabled = !outOfUse;

  // 10: the shape parameters and the last captions.
  for (const LocalisedCaption& entry : kClosingCaptions)
    required<toolkit::Control>(*this, entry.control)->text = text(entry.text);
  Periode->setText(u"1");
  VHaut->setText(kZeroCoefficient);
  VBas->setText(kZeroCoefficient);

  // 11: the slots.
  showSlotsAtOpening(fp);

  // 12: the knobs, placed before their events are attached so that opening redraws nothing.
  CurRotaI->position = v.IDy1 * kAmplitudeKnobStep;
  CurRotaS->position = v.IDt * kTimeKnobStep;
  CurRotaI->onChange = [this] { CurRotaIChange(); };
  CurRotaS->onChange = [this] { CurRotaSChange(); };
  openingComplete_ = true;
}

// The commands edit this copy through PZp, and ValiderClick carries it back to the host's zone.
// Closing without validating therefore drops the changes, except the power slot, which FormClose
// writes directly.
void TFenCouElec::copyWorkingZone() {
  TVarDll& v = *PFenUST;
  v.QuitValid = false;
  if (v.Pz != nullptr) {
    v.PZd.Ipt = v.Pz->Ipt;
    v.PZd.Ifnc = v.Pz->Ifnc;
    std::copy(std::begin(v.Pz->Dpt), std::end(v.Pz->Dpt), std::begin(v.PZd.Dpt));
    std::copy(std::begin(v.Pz->Dfnc), std::end(v.Pz->Dfnc), std::begin(v.PZd.Dfnc));
    v.PZd.ResInt = v.Pz->ResInt;
  }
  // Set even when the host gave no zone, since the other methods dereference PZp without a test.
  v.PZp = &v.PZd;
}

// "none", then the names up to the end mark.
void TFenCouElec::fillFunctionLists() {
  // "none" takes index 0 in each list, so the index a list reports is directly the function code
  // kept in J1, J2 or J3.
  for (ComboBox* list : functionLists()) {
    list->clear();
    list->add(text(TextId::kFunctionNone));
    list->select(0);
  }
  for (std::size_t i = 0; i < kFunctionNames; ++i) {
    // The names are read from consecutive text numbers, so the order of the TextId values fixes
    // the codes: i = 0 gives kFunctionExp, which lands at index 1 after "none". Reordering them
    // would change the meaning of stored segments.
    const std::u16string_view name =
        text(static_cast<TextId>(static_cast<std::uint16_t>(TextId::kFunctionExp) + i));
    // Leaving the loop, rather than skipping one name, keeps list indexes and function codes in
    // step.
    if (name.empty() || name == kFunctionListEnd) break;
    for (ComboBox* list : functionLists()) list->add(name);
  }
}

// Create mode: an empty waveform on the first scales.
void TFenCouElec::openForPlacing(AComposant* component) {
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;
  if (component != nullptr) component->RNbBorn = 2;
  ComboBox1->select(v.J1);
  ComboBox2->select(v.J2);
  ComboBox3->select(v.J3);
  v.IDt = 0;
  v.IDy1 = 0;
  // Equal start and end mean that no computed segment is pending, so setting up the scales has
  // nothing to redraw.
  v.PPt[8] = 0;
  v.PPt[9] = 0;
  CalDy1();
  CurRotaI->enabled = true;
  CalDt();
  CurRotaS->enabled = true;
  v.IDy2 = 0;
  v.BTt = false;
  // Zero counts are what makes the waveform empty; the old contents of Dpt and Dfnc stay in place
  // and are overwritten as segments are stored.
  zone.Ipt = 0;
  zone.Ifnc = 0;
  setEntryEnabled(true);
  Cycle->checked = false;
  Calculer->enabled = true;
  Enregistrer->enabled = false;
  Modifier->enabled = false;
  // There is nothing to validate yet; EnregistrerClick turns this button on after the first store.
  Valider->enabled = false;
  Annuler->enabled = true;
}

// Edit mode: the zone's settings, its resistance and its waveform on the screen. False
// when the opening stops (no FloatToStrElc).
bool TFenCouElec::openForEditing(platform::FloatingPointScope& fp) {
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;
  ComboBox1->select(v.J1);
  ComboBox2->select(v.J2);
  ComboBox3->select(v.J3);
  // ValiderClick writes -1 for a ticked box and 1 for a clear one; here anything but 1, a 0
  // included, shows as ticked.
  CheckGen->checked = zone.Dfnc[ZV_DFNC_SENSE] != 1;
  Cycle->checked = zone.Dfnc[ZV_DFNC_CYCLE] != 0;
  // Each index is set before the call that derives its scale from it. Dt has to be right before
  // the segments are replayed, because their times are stored in divisions and multiplied by it.
  v.IDy1 = scaleIndexOrFirst(zone.Dfnc[ZV_DFNC_AMPLITUDE], kLastAmplitudeIndex);
  CalDy1();
  v.IDt = scaleIndexOrFirst(zone.Dfnc[ZV_DFNC_TIME_SCALE], kLastTimeIndex);
  CalDt();
  v.IDy2 = zone.Dfnc[ZV_DFNC_AMPLITUDE2];

  // At or above the limit Ri keeps the "0" put there by FormCreate, and the formatting function is
  // not looked up, so its absence cannot stop the opening.
  if (zone.ResInt < kShownResistanceLimit) {
    const FloatToStrElcFunction format = findFloatToStrElc();
    if (format == nullptr) {
      reportMissingFunction(fp, "FloatToStrElc", kFloatToStrElcMissing);
      return false;
    }
    NumberWorkBuffer buffer;
    // The record points at this local buffer only while the number is formatted; sp goes back to
    // null before the buffer leaves scope, so no dangling pointer stays behind.
    v.sp = buffer.data();
    Ri->text = formatNumber(fp, format, zone.ResInt, buffer);
    v.sp = nullptr;
  }

  // Kind 0 means formula segments, ten values and three codes each; EnregistrerClick writes 1 when
  // it stores a point curve.
  if (zone.Dfnc[ZV_DFNC_KIND] == 0)
    replayStoredSegments();
  else
    openPointCurve();
  // On for both kinds of waveform, so an existing one can be validated again without any change to
  // its curve.
  Valider->enabled = true;
  return true;
}

// The stored formula segments drawn again, each with its own codes.
void TFenCouElec::replayStoredSegments() {
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;
  v.BTt = false;
  // Counts that do not pass empty the working copy only; the host's zone keeps its own until a
  // validation.
  if (!formulaCountsValid(zone)) {
    zone.Ipt = 0;
    zone.Ifnc = 0;
  }
  // i steps through the values and j through the codes. With Ipt = 20 the second round takes
  // Dpt[10..19] and Dfnc[3..5], and the loop ends at i = 20.
  for (std::int32_t i = 0, j = 0; i < zone.Ipt; i += 10, j += 3) {
    std::copy_n(zone.Dpt + i, 10, v.PPt.begin());
    // T1 takes the segment's stored end, so after the last round the entry starts from the end of
    // the waveform, as it does after a store.
    T2->setText(MmSs(v.PPt[9] * v.Dt));
    T1->setText(T2->text);
    v.J1 = zone.Dfnc[j];
    v.J2 = zone.Dfnc[j + 1];
    v.J3 = zone.Dfnc[j + 2];
    CalFoncY(1);
    // Written a second time because CalFoncY may have limited the end: a stored 12 divisions
    // becomes 10, so with Dt = 0.5 the field goes from 6 s to 5 s.
    T2->setText(MmSs(v.PPt[9] * v.Dt));
  }
  // As after a store: nothing is pending, and the codes are those the lists show.
  v.PPt[8] = v.PPt[9];
  v.J1 = v.J2 = v.J3 = 0;
  setEntryEnabled(true);
  Calculer->enabled = true;
  Enregistrer->enabled = false;
  Modifier->enabled = zone.Ipt > 0;
  Annuler->enabled = true;
}

// A point curve: shown, and only stored or validated.
void TFenCouElec::openPointCurve() {
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;
  CurRotaI->enabled = false;
  // Makes EnregistrerClick store the whole curve, setting Ipt to kPointColumns and the kind to 1,
  // instead of appending a segment.
  v.BTt = true;
  setEntryEnabled(false);
  // The first and last columns must hold a value, as when CalculerClick starts a curve; those in
  // between may stay missing.
  if (zone.Dpt[0] == waveform::kMissingValue) zone.Dpt[0] = 0;
  if (zone.Dpt[kPointColumns - 1] == waveform::kMissingValue) zone.Dpt[kPointColumns - 1] = 0;
  drawPointCurve();
  // The same button states as CalculerClick leaves: the curve can be stored, but not computed,
  // taken back or cancelled.
  Calculer->enabled = false;
  Enregistrer->enabled = true;
  Modifier->enabled = false;
  Annuler->enabled = false;
}

void TFenCouElec::FormClose() {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  Image1->canvas.release();
  // Goes to the host's zone itself, validated or not. ValiderClick copies Dfnc before it closes
  // the window, so this write comes last and the button decides the power slot.
  if (openingComplete_ && v.Pz != nullptr) v.Pz->Dfnc[ZV_DFNC_POWER] = AM->down ? 1 : 0;
  noticeWindowClosed(fp, v.PA, v.INbrComposant);
  owner().setCursor(toolkit::Cursor::Default);
}

// The command and data are ignored: each help event sends the host the same request.
bool TFenCouElec::FormHelp(std::uint16_t, std::intptr_t, bool& CallHelp) {
  platform::FloatingPointScope fp;
  askHostForHelp(fp, PFenUST->PD, ZV_HELP_FROM_EDITOR);
  CallHelp = false;
  return false;
}

void TFenCouElec::FormDestroy() {
  // Reads the working record during destruction, which is why the caller must free the record only
  // after the window is gone.
  releaseWindowCount(PFenUST->PD);
}

void TFenCouElec::QuitterClick() {}

}  // namespace zorvanel::editor
