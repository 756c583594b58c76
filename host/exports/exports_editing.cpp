// Placing and editing a component: MakeCompo and ChangeCompo open the editor or the
// dialog modally and hold the library lock for as long as it is open.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "host/exports/editing_windows.hpp"
#include "host/services/host_array.hpp"
#include "host/services/host_report.hpp"
#include "host/services/library_state.hpp"
#include "host/services/window_protocol.hpp"
#include "platform/boundary.hpp"
#include "platform/platform.hpp"
#include "toolkit/form.hpp"
#include "zorvanel/zorvanel.h"

using namespace zorvanel;

namespace {

constexpr std::u16string_view kPlacedType = u"Ins";

// Steps every editing call starts with; the windows the library opens are owned by the
// host's application window.
void takeHostSettings(ZvWindow appWindow, std::uint16_t language) {
  LibraryState& state = libraryState();
  state.storeLanguage(language);
  state.setApplicationWindow(appWindow);
  toolkit::application().setHandle(appWindow);
}

// What both exports do first: guarded, under the lock and in our floating-point
// environment, the host's settings taken, the component looked up; `body` goes on from
// there. A component index outside the array stops the call before anything is written.
template <class Body>
std::uint8_t editingCall(ZvWindow appWindow, std::uint16_t language, AComposant** components,
                         std::uint16_t index, Body&& body) {
  return guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
    platform::LockHold hold(platform::libraryLock());
    platform::FloatingPointScope fp;
    takeHostSettings(appWindow, language);
    AComposant* component = ComponentArray(components).at(index);
    if (component == nullptr) return 0;
    return body(fp, *component);
  });
}

// The window for the host's mode: the editor in time-domain mode (parameter 22 exactly
// 1.0; a NaN is not), the dialog otherwise.
bool runWindow(platform::FloatingPointScope& fp, double mode, const EditingRequest& request) {
  return mode == 1.0 ? runEditor(fp, request) : runDialog(fp, request);
}

}  // namespace

extern "C" {

std::uint8_t MakeCompo(ZvWindow appWindow, std::uint16_t index, AComposant** components,
                       TabLibDll** libraries, double** parameters, TZonePar* zone,
                       std::uint16_t language) {
  return editingCall(
      appWindow, language, components, index,
      [&](platform::FloatingPointScope& fp, AComposant& component) -> std::uint8_t {
        PointCompo(&component);
        std::fill(std::begin(component.RTypCompo), std::end(component.RTypCompo), u'\0');
        std::copy(kPlacedType.begin(), kPlacedType.end(), std::begin(component.RTypCompo));
        component.RInterdit = kComponentAtRest;
        const double* mode = ParameterArray(parameters).at(ZV_PARAM_MODE);
        if (mode == nullptr) return 0;
        const EditingRequest request{index, false, components, libraries, parameters, zone};
        return runWindow(fp, *mode, request) ? 1 : 0;
      });
}

std::uint8_t ChangeCompo(ZvWindow appWindow, std::uint16_t index, std::intptr_t,
                         AComposant** components, TabLibDll** libraries, double** parameters,
                         std::uint16_t language) {
  return editingCall(appWindow, language, components, index,
                     [&](platform::FloatingPointScope& fp, AComposant& edited) -> std::uint8_t {
                       // Never validated: no zone to edit, stopped like a bad index.
                       if (zoneOf(edited) == nullptr) return 0;
                       edited.RInterdit = kComponentBeingEdited;
                       sendToHost(fp, ZV_MSG_NOTICE, ZV_NOTICE_WPARAM, ZV_NOTICE_BEFORE_EDIT);
                       const double* mode = ParameterArray(parameters).at(ZV_PARAM_MODE);
                       if (mode == nullptr) return 0;
                       // Again: the notice handler may have reallocated the array.
                       const AComposant* component = ComponentArray(components).at(index);
                       if (component == nullptr || zoneOf(*component) == nullptr) return 0;
                       const EditingRequest request{index,     true,       components,
                                                    libraries, parameters, zoneOf(*component)};
                       runWindow(fp, *mode, request);
                       return 0;
                     });
}

}  // extern "C"
