// TFenCouElec, the waveform editor window: an oscilloscope screen on which the user
// builds the waveform of one current source. The window keeps no state of its own beyond
// its controls; everything it works on is in the working record PFenUST (TVarDll),
// which its caller allocates before the window and frees after it.
//
// The caller's road (MakeCompo, ChangeCompo):
//   TVarDll record{...};                       // value-initialised, host pointers filled
//   TFenCouElec window(toolkit::application(), &record);  // FormCreate runs in here
//   record.PFenCouElec = &window;
//   window.showModal();                        // FormClose runs on every way of closing
//   ... read record.QuitValid ...              // then the window goes (FormDestroy)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "UCouElec/working_record.hpp"
#include "platform/floating_point.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::editor {

struct Shape;  // a ready-made shape (shapes.hpp)

class TFenCouElec : public toolkit::Form {
 public:
  // Builds the window on `PcFenUST` and runs FormCreate; the record is in PFenUST before.
  TFenCouElec(toolkit::Application& Appli, PTVc PcFenUST);
  ~TFenCouElec() override;

  PTVc PFenUST;  // the working record

  // ---- Controls (owned by the form, found by their names in the window definition) -----
  toolkit::Image* Image1;
  toolkit::GroupBox* GroupBox4;
  toolkit::MaskEdit *g, *a, *c, *h, *b, *d, *e, *f;  // the coefficient fields
  toolkit::ComboBox *ComboBox1, *ComboBox2, *ComboBox3;
  toolkit::Button *Calculer, *Enregistrer, *Modifier, *Annuler, *Valider;
  toolkit::Panel *Panel2, *Panel1;
  toolkit::GroupBox* GroupC;
  toolkit::Dial *CurRotaI, *CurRotaS;
  toolkit::ToggleButton* AM;
  toolkit::GroupBox *GroupA2, *GroupT, *GroupA, *GroupB;
  toolkit::Label *Amper1, *Temps, *LRi, *LabX, *LabY, *LabT1, *LabT2, *LabPer;
  toolkit::Edit *Ri, *XDt, *YDt;
  toolkit::CheckBox *CheckGen, *Cycle;
  toolkit::MaskEdit *T1, *T2, *Periode, *VHaut, *VBas;
  toolkit::GroupBox* GroupBox1;
  toolkit::SpeedButton *Sinus, *MonoTrian, *CourbCar, *Triangle, *CarPlatCar, *TriPlatTri,
      *ICarPlatCar, *ITriPlatTri;
  toolkit::SpeedButton *Utilis1, *Utilis2, *Utilis3, *Utilis4;
  toolkit::ToggleButton* Clear;

  // ---- Window events --------------------------------------------------------------------
  void FormCreate();
  void FormClose();
  void FormDestroy();
  bool FormHelp(std::uint16_t Command, std::intptr_t Data, bool& CallHelp);
  void QuitterClick();  // bound to no control

  // ---- The screen, its scales and knobs ----------------------------------------------------
  void Image1MouseMove(int X, int Y);
  void Image1Click();
  void CurRotaIChange();
  void CurRotaSChange();

  // ---- Operations the window's commands share -------------------------------------------
  void CalDy1();  // Dy1 and the Amper1 label from IDy1
  void CalDt();   // Dt and the Temps label from IDt
  std::u16string MmSs(double T2b);
  double FMmSs(std::u16string_view Str);
  // Plots PPt with J1, J2, J3: Couleur 1 in white (readouts of the last point), 0 in
  // black (erases what 1 drew). The end PPt[9] is first limited to 10 divisions and to
  // no less than PPt[8].
  void CalFoncY(std::uint8_t Couleur);
  // Plots PPt in white with the given codes, its end unchanged.
  void BOCalFoncY(std::int32_t r1, std::int32_t r2, std::int32_t r3);

  // ---- The ready-made shapes (shapes.cpp) ---------------------------------------------
  void SinusClick();
  void MonoTrianClick();
  void CourbCarClick();
  void TriangleClick();
  void CarPlatCarClick();
  void TriPlatTriClick();
  void ICarPlatCarClick();
  void ITriPlatTriClick();
  // Appends PPt to the working copy as one segment with the codes FNC1..FNC3 and the
  // scale slots; nothing when the zone has no room for it.
  void BOEnregist(std::int32_t r1, std::int32_t r2, std::int32_t r3);
  // The coefficient fields to zero and the lists to "none", J1..J3 to 0; which controls
  // are enabled stays as it is.
  void ReInitCou();

  // ---- Segment entry and validation (commands.cpp) ---------------------------------------
  void CalculerClick();
  void EnregistrerClick();
  void ModifierClick();
  void AnnulerClick();
  void ComboBox1Click();
  void ComboBox2Click();
  void ComboBox3Click();
  void AMClick();
  void ValiderClick();
  // The coefficient fields to zero, the lists to "none", J1..J3 to 0, and the entry
  // fields, T2 and the lists enabled.
  void Reinitialis();

  // ---- The user-curve slots (slots.cpp) ---------------------------------------------------
  // Shared by Utilis1 to Utilis4: saves into an empty slot, loads a used one into an
  // empty waveform, or, with Clear down, empties the slot.
  void Utilis1Click(toolkit::SpeedButton& Sender);

  // The eight coefficient fields in the order of PPt (a, b, e, c, d, f, g, h).
  [[nodiscard]] std::array<toolkit::MaskEdit*, 8> coefficientFields() const {
    return {a, b, e, c, d, f, g, h};
  }
  [[nodiscard]] std::array<toolkit::ComboBox*, 3> functionLists() const {
    return {ComboBox1, ComboBox2, ComboBox3};
  }
  // The slot buttons, slot 1 first.
  [[nodiscard]] std::array<toolkit::SpeedButton*, 4> slotButtons() const {
    return {Utilis1, Utilis2, Utilis3, Utilis4};
  }

 private:
  void bindControls();
  void bindShapes();
  void appendShape(const Shape& shape);
  void bindCommands();
  void bindSlots();
  void setSlotUsed(toolkit::SpeedButton& slot, bool used);
  // A slot is used when its file holds a whole slot; an empty or cut one shows free, and
  // one message names all such files.
  void showSlotsAtOpening(platform::FloatingPointScope& fp);
  // The parts of FormCreate.
  void copyWorkingZone();
  void fillFunctionLists();
  void openForPlacing(AComposant* component);
  bool openForEditing(platform::FloatingPointScope& fp);
  void replayStoredSegments();
  void openPointCurve();
  // After segments were appended: Enregistrer off, and Calculer on unless the waveform is
  // full, when Calculer and Annuler go off.
  void setButtonsForRoom();
  void plotSegment(std::int32_t r1, std::int32_t r2, std::int32_t r3, std::uint8_t Couleur,
                   bool limitEnd);
  void drawPointCurve();
  void loadScreenPicture();
  void setEntryEnabled(bool enabled);
  void setReadouts(std::u16string_view time, std::u16string_view current);

  // The screen bitmap decoded once: reloading the picture (every amplitude change and
  // point-curve click) copies it instead of decoding the resource again.
  toolkit::Picture screenPicture_;
  // The user's decimal separator for the readouts, read once at opening: asking the
  // locale costs more than plotting a segment.
  char16_t decimalSeparator_ = u'.';
  // False while FormCreate has stopped early (a missing FloatToStrElc): closing then
  // leaves the zone's power switch alone.
  bool openingComplete_ = false;
};

}  // namespace zorvanel::editor
