#include "host/services/simulation_records.hpp"

#include <cmath>
#include <optional>

#include "host/services/component_manager.hpp"
#include "platform/platform.hpp"
#include "waveform/simulation_values.hpp"
#include "waveform/time_step.hpp"

namespace zorvanel {

namespace {

// Operation numbers and record indices are 16-bit: this one cannot be advanced.
constexpr std::uint16_t kLastNumber = ZV_COUNTER_LIMIT;

constexpr std::uint16_t kRoleSource = 0;
constexpr std::uint16_t kRoleResistance = 2;
constexpr std::uint16_t kFlagsAfterStep = 4;

// An operation record with its component and the component's zone; all null when the
// look-up failed (a plain record rather than an optional: it comes back in registers).
struct Source {
  const AOperation* operation;
  const AComposant* component;
  const TZonePar* zone;

  [[nodiscard]] bool found() const { return zone != nullptr; }
};

// Looked up through the host's variables at the moment of the call.
Source findSource(const OperationArray& operations, const ComponentArray& components,
                  std::int32_t operationIndex) {
  const AOperation* operation = operations.at(operationIndex);
  if (operation == nullptr) return {};
  const AComposant* component = components.at(operation->OIndCompo);
  if (component == nullptr) return {};
  const TZonePar* zone = zoneOf(*component);
  if (zone == nullptr) return {};
  return {operation, component, zone};
}

using waveform::detail::Outcome;

// The fields both records get, and only those: every other byte stays the host's.
void writeOperation(AOperation& record, std::uint32_t code, std::uint16_t role,
                    std::uint16_t componentIndex, std::uint16_t number) {
  for (double& value : record.OVal) value = 0.0;
  record.OCode = code;
  record.ORole = role;
  record.OIndCompo = componentIndex;
  record.OAux = 0;
  record.ONumOp = number;
  record.ONbBorn = 2;
}

// A link's first 7 bytes; its tail is the host's (OLink2's overlaps OBorn1 and OBorn2).
void writeLink(TLinkHead& link, std::uint32_t code, std::uint16_t operation,
               std::uint8_t terminal) {
  link.Code = code;
  link.Operation = operation;
  link.Terminal = terminal;
}

// The way out to the host: every value the library computes for the host's records
// passes here. One that is not finite is a fault like any other (exact arithmetic
// carries a NaN or an infinity from a hand-made zone without raising a flag, and a
// circuit solver fed one computes a wrong circuit without a word); 10000, the domain
// failure, is finite and goes through.
Outcome forHost(Outcome computed) {
  if (computed.ok() && !std::isfinite(computed.value)) return Outcome::none();
  return computed;
}

// The host's parameter 19, which says whether the power switch is in use.
const double* powerSwitchUse(const ParameterArray& parameters) {
  return parameters.at(ZV_PARAM_POWER_SWITCH_USE);
}

Outcome currentAt(const CalCompoCall& call, const Source& source) {
  const double* use = powerSwitchUse(call.parameters);
  if (use == nullptr) return Outcome::none();
  const ComponentManager manager{call.libraries, source.component->TypeEnvCtrl};
  const Outcome value = waveform::detail::sourceValue(
      *source.zone, *use, call.time, call.step, call.samplingFactor,
      [&](double scaleDt) { return detail::managedTimeScale(manager, call.parameters, scaleDt); });
  if (!value.ok()) return value;
  // The generator sense and the way out in one check. A product that is not finite is a
  // fault for the host whatever the status flags say; it still goes withSense's way, its
  // status-flag section included, so that the state the host gets back is as before.
  const double current = static_cast<double>(source.zone->Dfnc[ZV_DFNC_SENSE]) * value.value;
  if (!std::isfinite(current)) [[unlikely]]
    return forHost(waveform::detail::withSense(*source.zone, value.value));
  return Outcome::of(current);
}

void clearResult(TResultOpera& result) {
  result.Zero8 = 0.0;
  result.Zero16 = 0.0;
  result.Zero24 = 0.0;
  result.Current = 0.0;
  result.Zero40 = 0.0;
  result.Quadrature = 0.0;
  result.Frequency = 0.0;
  result.Zero64 = 0;
  result.Zero72 = 0;
  result.MinusOne80 = -1;
  result.Zero88 = 0;
  result.MinusOne96 = -1;
}

}  // namespace

bool initParCompo(const ComponentArray& components, const OperationArray& operations,
                  std::uint16_t componentIndex, std::uint16_t& recordIndex,
                  std::uint16_t& counter) noexcept {
  const AComposant* component = components.at(componentIndex);
  if (component == nullptr) return false;
  const TZonePar* zone = zoneOf(*component);
  if (zone == nullptr) return false;
  const Outcome resistance = forHost(Outcome::of(zone->ResInt));
  if (!resistance.ok()) return false;  // a hand-made zone: nothing reaches the solver
  const std::uint32_t code = component->RComposant;

  // The source, attached to the component's terminals 0 and 1.
  if (counter == kLastNumber) return false;
  AOperation* source = operations.at(recordIndex);
  if (source == nullptr) return false;
  counter = static_cast<std::uint16_t>(counter + 1);
  writeOperation(*source, code, kRoleSource, componentIndex, counter);
  source->OBorn1 = 0;
  source->OBorn2 = 1;

  // Its internal resistance, across the source through two links to its terminals.
  if (counter == kLastNumber || recordIndex == kLastNumber) return false;
  AOperation* resistor = operations.at(recordIndex + 1);
  if (resistor == nullptr) return false;
  counter = static_cast<std::uint16_t>(counter + 1);
  recordIndex = static_cast<std::uint16_t>(recordIndex + 1);
  writeOperation(*resistor, kResistanceElementCode, kRoleResistance, componentIndex, counter);
  resistor->OBorn1 = -1;
  resistor->OBorn2 = -1;
  const auto sourceNumber = static_cast<std::uint16_t>(counter - 1);
  writeLink(resistor->OLink1, code, sourceNumber, 0);
  writeLink(resistor->OLink2, code, sourceNumber, 1);
  resistor->OVal[0] = resistance.value;
  return true;
}

// The time step is the library's hot path: its whole call chain (look-ups, manager walk,
// waveform, evaluator) goes into this one function, across files where the link-time
// optimisation sees them (ZORVANEL_LTO). The status-flag evaluation stays out of line.
[[gnu::flatten]] void calCompo(const CalCompoCall& call) noexcept {
  const Source source = findSource(call.operations, call.components, call.operationIndex);
  if (!source.found() || source.operation->ORole != kRoleSource) return;

  // The flagged step, the one a host calls at every time step, is told by one comparison.
  const bool flagged = call.kind == ZV_CALL_STEP_FLAGGED;
  if (!flagged && call.kind != ZV_CALL_STEP && call.kind != ZV_CALL_STEP_PREVIOUS) {
    if (call.kind == ZV_CALL_CLEAR || call.kind == ZV_CALL_CLEAR_TOO) {
      if (call.valueCell != nullptr) *call.valueCell = 0.0;
    } else if (call.kind == ZV_CALL_FLAG) {
      if (call.flags != nullptr) *call.flags = kFlagsAfterStep;
    }
    return;
  }

  // The kinds that compute compute first, before any write: one way to the current.
  const Outcome current = currentAt(call, source);
  if (!current.ok()) return;
  if (flagged) {
    double* fresh = call.newValues.at(call.entry);
    if (call.valueCell == nullptr || fresh == nullptr || call.flags == nullptr) return;
    *call.valueCell = current.value;
    *fresh = current.value;
    *call.flags = kFlagsAfterStep;
    return;
  }
  double* cell = call.valueCell;
  double* kept = call.keptValues.at(call.entry);
  double* previous = call.previousValues.at(call.entry);
  double* fresh = call.newValues.at(call.entry);
  if (cell == nullptr || kept == nullptr || previous == nullptr || fresh == nullptr) return;
  // In this order, each read after the writes before it: the host may pass one array
  // twice, and kind 1 hands back whatever the previous-value entry then holds.
  *cell = current.value;
  *kept = *previous;
  *fresh = current.value;
  if (call.kind == ZV_CALL_STEP_PREVIOUS) *cell = *previous;
}

void calOpera(platform::FloatingPointScope& fp, const CalOperaCall& call) noexcept {
  if (!findSource(call.operations, call.components, call.operationIndex).found()) return;

  // Keeps the host's windows responsive during a long simulation, on every call.
  if constexpr (platform::kHasMessagePump) fp.callOut([] { platform::processPendingMessages(); });

  // A message handler may have re-entered the library, edited the zone or reallocated the
  // host's arrays.
  const Source source = findSource(call.operations, call.components, call.operationIndex);
  if (!source.found() || source.operation->ORole != kRoleSource) return;
  if (call.result == nullptr) return;
  TResultOpera& result = *call.result;
  const TZonePar& zone = *source.zone;

  clearResult(result);
  const Outcome twiceResistance = forHost(waveform::detail::twiceResistance(zone));
  if (!twiceResistance.ok()) return;
  result.Resistance2 = twiceResistance.value;

  const double* mode = call.parameters.at(ZV_PARAM_MODE);
  if (mode == nullptr) return;
  double inPhase = 0.0;
  Outcome quadrature = Outcome::of(0.0);
  Outcome frequency = Outcome::of(0.0);
  if (*mode == 1.0) {
    // Time-domain mode: always the time scale, never the component manager.
    const double* use = powerSwitchUse(call.parameters);
    if (use == nullptr) return;
    const Outcome value = waveform::detail::sourceValue(
        zone, *use, call.time, call.step, call.samplingFactor, waveform::detail::kZoneTimeScale);
    if (!value.ok()) return;
    inPhase = value.value;
  } else {
    // Amplitude-and-phase mode; the power switch is not consulted.
    const double* use = powerSwitchUse(call.parameters);
    if (use == nullptr) return;
    if (*use != 2.0) {
      const auto parts = waveform::sinusoidParts(zone);
      if (!parts) return;
      inPhase = parts->inPhase;
      quadrature = Outcome::of(parts->quadrature);
    }
    frequency = Outcome::of(zone.Dpt[2]);
  }
  // All three or none: a fault leaves the cleared record. The quadrature part goes
  // without the generator sense.
  const Outcome current = forHost(waveform::detail::withSense(zone, inPhase));
  quadrature = forHost(quadrature);
  frequency = forHost(frequency);
  if (!current.ok() || !quadrature.ok() || !frequency.ok()) return;
  result.Current = current.value;
  result.Quadrature = quadrature.value;
  result.Frequency = frequency.value;
}

}  // namespace zorvanel
