#include "host/editing_windows.hpp"

#include <memory>

#include "UTpsAmp/tps_amp.hpp"
#include "platform/toolkit/form.hpp"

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

// The editor comes with UCouElec/; until it does, placing in time-domain mode opens no
// window and reads as a window closed unvalidated.
bool runEditor(platform::FloatingPointScope&, const EditingRequest&) {
  return false;
}

}  // namespace zorvanel
