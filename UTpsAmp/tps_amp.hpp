// The amplitude-and-phase dialog TFenTpsElec and its working record TVarTps ("Tps": the
// sinusoidal generator of amplitude-and-phase mode). The dialog writes straight into the
// component's zone: there is no working copy.
#pragma once

#include <cstdint>

#include "toolkit/form.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::dialog {

class TFenTpsElec;

// What one open dialog works on. The caller allocates it value-initialised, fills the
// host's pointers and frees it once the window is gone; nothing here is owned.
struct TVarTps {
  TFenTpsElec* PFenTpsElec = nullptr;  // the window; set by the caller right after construction
  std::uint16_t INbrComposant = 0;     // index of the component in the host's array
  bool CreaModif = false;              // false: create mode; true: edit mode
  TZonePar* Pz = nullptr;              // MakeCompo's zone, or the component's RPtr
  AComposant** PA = nullptr;           // the host's component array
  TabLibDll** PD = nullptr;            // the host's library table
  double** Par = nullptr;              // the host's parameter array; the dialog never reads it
  double ValResi = 0;                  // internal resistance being validated, ohms
  char16_t* sp = nullptr;              // the number-text work buffer while one is in use
};

// Pointer to the working record, as the window's public field holds it.
using PTUc = TVarTps*;

class TFenTpsElec : public toolkit::Form {
 public:
  // Stores the record, builds the controls of the dialog's definition and raises the
  // creation event, which already finds the record.
  TFenTpsElec(toolkit::Application& Appli, PTUc PcFenUTT);
  ~TFenTpsElec() override;

  PTUc PFenUTT;            // the working record
  bool QuitValid = false;  // true once the user validated

  void FormCreate();
  void Valider2Click();
  void FormClose();
  // Asks the host for help and keeps the toolkit's own help from starting.
  bool FormHelp(std::uint16_t command, std::intptr_t data, bool& callHelp);
  void FormDestroy();

 private:
  template <class Control>
  Control& control(std::string_view name);

  toolkit::Label& LEr;
  toolkit::Edit& Er;
  toolkit::Label& LEri;
  toolkit::Edit& Eri;
  toolkit::CheckBox& CheckGen2;
  toolkit::Label& LEa;
  toolkit::Edit& Ea;
  toolkit::Label& LEfr;
  toolkit::Edit& Efr;
  toolkit::Button& Valider2;
};

}  // namespace zorvanel::dialog
