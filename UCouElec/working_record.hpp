// TVarDll, the editor's working record: everything one open editor works on. The caller
// allocates it value-initialised (every plain member 0), fills the host's pointers, and
// frees it after the window is gone; the window never owns it, and the record never owns
// the host's arrays or zone. The names are the host's French vocabulary: `Pz` the host's
// zone, `PZd` the working copy, `PPt` the segment being entered.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "zorvanel/zorvanel.h"

namespace zorvanel::editor {

class TFenCouElec;

struct TVarDll {
  TFenCouElec* PFenCouElec = nullptr;  // the window; set by the caller right after construction
  std::uint16_t INbrComposant = 0;     // index of the component in the host's array
  std::uint16_t JNbrComposant = 0;     // never read nor written by the editor
  bool CreaModif = false;              // false: create mode; true: edit mode
  bool QuitValid = false;              // true once the user validated
  TZonePar* Pz = nullptr;              // the host's zone (MakeCompo's, or the component's RPtr)
  AComposant** PA = nullptr;           // the host's component array (borrowed)
  TabLibDll** PD = nullptr;            // the host's library table (borrowed)
  double** Par = nullptr;              // the host's parameter array (borrowed)
  std::int32_t ITag = 0;               // tag of the slot button being handled
  std::int32_t l = 0;                  // running function slot while a slot is replayed
  std::fstream S2;                     // the slot file being read
  double a1 = 0, b1 = 0, c1 = 0, d1 = 0, e1 = 0, F1 = 0;  // shape values; a1 keeps T2 in
                                                          // divisions while the time scale changes
  std::array<double, 10> Sa{};             // PPt saved while the stored segments are redrawn
  std::int32_t J1b = 0, J2b = 0, J3b = 0;  // J1..J3 saved during the same redraw
  double ValResi = 0;                      // internal resistance being validated, ohms
  char16_t* sp = nullptr;                  // the number-text work buffer while one is lent
  std::uint16_t r = 0;                     // scale index read from a knob
  double yd = 0;  // current of the point being drawn; seconds while a time text is read
  double td = 0;  // time in divisions of the point being drawn
  std::int32_t X1 = 0, Y1 = 0;                // previous pen position (column, row)
  std::int32_t h1 = 0, M = 0, S = 0, Mi = 0;  // hours, minutes, seconds, nanoseconds
  std::int32_t T3 = 0;                        // previous row while a segment is drawn
  std::u16string s1;                          // scratch text
  TZonePar* PZp = nullptr;                    // &PZd while the window is open
  TZonePar PZd{};                             // the working copy of the zone
  std::int32_t J1 = 0, J2 = 0, J3 = 0;        // FNC1..FNC3 of the segment being entered
  std::int32_t IDt = 0;                       // time scale index 0..17
  std::int32_t IDy1 = 0;                      // amplitude scale index 0..14
  std::int32_t IDy2 = 0;                      // second amplitude index, carried through
  bool BTt = false;                           // point-curve mode
  double Dt = 0;                              // seconds per division of IDt
  double Dy1 = 0;                             // amperes per division of IDy1
  std::int16_t OldCursor = 0, NewCursor = 0;  // cursor shapes while over the screen
  std::int32_t Xpt = 0, Ypt = 0;              // pointer column and row in the drawing area
  double XDp = 0, YDp = 0;                    // seconds and amperes under the pointer
  std::array<double, 10> PPt{};  // segment being entered: a, b, e, c, d, f, g, h, T1, T2
};

// Pointer to the working record, as the window's public field holds it.
using PTVc = TVarDll*;

}  // namespace zorvanel::editor
