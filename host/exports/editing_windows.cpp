#include "host/exports/editing_windows.hpp"

#include <memory>

#include "UCouElec/fen_cou_elec.hpp"
#include "UTpsAmp/tps_amp.hpp"
#include "toolkit/displays/display_choice.hpp"
#include "toolkit/form.hpp"

namespace zorvanel {
namespace {

template <class Record>
std::unique_ptr<Record> workingRecord(const EditingRequest& request) {
  auto record = std::make_unique<Record>();  // value-initialised: every plain field 0
  record->INbrComposant = request.index;
  record->CreaModif = request.editMode;
  record->PA = request.components;
  record->PD = request.libraries;
  record->Par = request.parameters;
  record->Pz = request.zone;
  return record;
}

// The window is modal and owned by the host's application window; it runs in the host's
// floating-point environment, and its handlers take their own.
template <class Window>
void showModal(platform::FloatingPointScope& fp, Window& window) {
  // The windows a host opens follow its environment: a UI script, else the real window.
  toolkit::chooseDisplayFromEnvironment();
  fp.callOut([&] { window.showModal(); });
}

}  // namespace

bool runDialog(platform::FloatingPointScope& fp, const EditingRequest& request) {
  // Declared before the window: the window's destruction still reads the record.
  const auto record = workingRecord<dialog::TVarTps>(request);
  dialog::TFenTpsElec window(toolkit::application(), record.get());
  record->PFenTpsElec = &window;
  showModal(fp, window);
  return window.QuitValid;
}

bool runEditor(platform::FloatingPointScope& fp, const EditingRequest& request) {
  // Declared before the window: the window's destruction still reads the record.
  const auto record = workingRecord<editor::TVarDll>(request);
  editor::TFenCouElec window(toolkit::application(), record.get());
  record->PFenCouElec = &window;
  showModal(fp, window);
  return record->QuitValid;
}

}  // namespace zorvanel
