// The two windows MakeCompo and ChangeCompo open: what they hand a window, and how one is
// run. Each runner allocates the window's working record, fills it, builds the window on
// it, shows it modally, destroys it and frees the record, on every way out.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel {

// What the caller puts into a working record before the window is built.
struct EditingRequest {
  std::uint16_t index = 0;  // INbrComposant
  bool editMode = false;    // CreaModif: false from MakeCompo, true from ChangeCompo
  AComposant** components = nullptr;
  TabLibDll** libraries = nullptr;
  double** parameters = nullptr;
  TZonePar* zone = nullptr;  // MakeCompo's zone, or the component's RPtr
};

// The amplitude-and-phase dialog; true when the user validated.
bool runDialog(platform::FloatingPointScope& fp, const EditingRequest& request);

// The waveform editor; true when the user validated.
bool runEditor(platform::FloatingPointScope& fp, const EditingRequest& request);

}  // namespace zorvanel
