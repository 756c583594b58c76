// The host's component manager, which may drive the period of a source from its own
// frequency (CalCompo only): the library-table walk and the switch parameter it finds.
#pragma once

#include <optional>

#include "host/services/host_array.hpp"
#include "waveform/outcome.hpp"

namespace zorvanel {

// What the component manager needs to drive the period.
struct ComponentManager {
  LibraryTable libraries;
  double typeEnvCtrl;  // the component's frequency in Hz; 1e37 means not set
};

namespace detail {
[[nodiscard]] waveform::detail::Outcome managedTimeScale(const ComponentManager& manager,
                                                         const ParameterArray& parameters,
                                                         double scaleDt) noexcept;
}  // namespace detail

// Dt once the component manager has had its say: 0.1 / TypeEnvCtrl when its switch is on,
// else `scaleDt`. The switch is the host parameter 30*j, j counting the library-table
// entries with the Operat bit of value 8 up to the entry named "wendralux.dll" (or the
// first empty one, or the table's end). No value when that parameter is missing or is
// not a number in [0, 65536), or when 0.1 / TypeEnvCtrl faults.
[[nodiscard]] inline std::optional<double> managedTimeScale(const ComponentManager& manager,
                                                            const ParameterArray& parameters,
                                                            double scaleDt) noexcept {
  return waveform::detail::asOptional(detail::managedTimeScale(manager, parameters, scaleDt));
}

}  // namespace zorvanel
