#include "host/services/component_manager.hpp"

#include <cstdint>
#include <string_view>

#include "waveform/fault_check.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel {

namespace {

// The host's component-manager library.
constexpr std::u16string_view kManagerLibraryName = u"wendralux.dll";
// The Operat bit the manager walk counts.
constexpr std::uint16_t kManagedOperationBit = 8;
// The host's mark for a component frequency that is not set.
constexpr double kFrequencyNotSet = ZV_FREQUENCY_NOT_SET;
// The manager switch is a 16-bit number.
constexpr double kSwitchLimit = 65536.0;

using waveform::detail::Outcome;

}  // namespace

Outcome detail::managedTimeScale(const ComponentManager& manager, const ParameterArray& parameters,
                                 double scaleDt) noexcept {
  // The walk counts the stopping entry too, when its own bit is set; the table's end
  // reads as an empty entry.
  std::int64_t managed = 0;
  bool managerLoaded = false;
  for (std::int64_t i = 0;; ++i) {
    const TabLibDll* entry = manager.libraries.at(i);
    if (entry == nullptr) break;
    if ((entry->Operat & kManagedOperationBit) != 0) ++managed;
    if (libraryNameIs(*entry, kManagerLibraryName) || entry->Handle == 0) {
      managerLoaded = entry->Handle != 0;
      break;
    }
  }

  std::uint32_t managerSwitch = 0;
  if (managerLoaded && managed >= 1) {
    const double* parameter = parameters.at(ZV_PARAM_MANAGER_SWITCH(managed));
    if (parameter == nullptr) return Outcome::none();
    // Checked as a double: converting a NaN, an infinity or an out-of-range value to an
    // integer is undefined.
    if (!(*parameter >= 0.0 && *parameter < kSwitchLimit)) return Outcome::none();
    managerSwitch = static_cast<std::uint32_t>(*parameter);
  }
  if (manager.typeEnvCtrl == kFrequencyNotSet) managerSwitch = 0;
  if (managerSwitch == 0) return Outcome::of(scaleDt);
  // One pass lasts 1 / TypeEnvCtrl seconds.
  const double dt = 0.1 / manager.typeEnvCtrl;
  if (waveform::FiniteOperands::faulted(dt)) return Outcome::none();
  return Outcome::of(dt);
}

}  // namespace zorvanel
