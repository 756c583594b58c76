// A host simulating one source circuit, for the tests, the tools and the bench: one
// validated current source (component 0, its zone linked) and one component never
// validated (component 1), their operation records, the value arrays, the library table
// and the parameter array, laid out as a host lays them out, and the calls a host makes
// at each time step. The records live in plain host memory, or against guard pages where
// a stray access must fault at once.
#pragma once

#include <cstdint>
#include <cstring>

#include "testhost/guarded_memory.hpp"
#include "testhost/test_host.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::testhost {

// The three simulation exports, from a loaded module or linked in.
struct SimulationCalls {
  decltype(&::InitParCompo) initParCompo = nullptr;
  decltype(&::CalCompo) calCompo = nullptr;
  decltype(&::CalOpera) calOpera = nullptr;

  [[nodiscard]] bool complete() const {
    return initParCompo != nullptr && calCompo != nullptr && calOpera != nullptr;
  }
};

inline SimulationCalls simulationCalls(const ZorvanelExports& api) {
  return {api.InitParCompo, api.CalCompo, api.CalOpera};
}

// One value in plain memory, reached as a guarded record is.
template <class Value>
class PlainRecord {
 public:
  [[nodiscard]] Value* get() noexcept { return &value_; }
  [[nodiscard]] const Value* get() const noexcept { return &value_; }
  Value* operator->() noexcept { return &value_; }
  const Value* operator->() const noexcept { return &value_; }
  Value& operator*() noexcept { return value_; }
  const Value& operator*() const noexcept { return value_; }

 private:
  Value value_{};
};

// Where the records live.
struct PlainMemory {
  template <class Element>
  using Array = HostArrayBuffer<Element>;
  template <class Value>
  using Record = PlainRecord<Value>;
};
struct GuardedMemory {
  template <class Element>
  using Array = GuardedHostArray<Element>;
  template <class Value>
  using Record = GuardedRecord<Value>;
};

template <class Memory>
class SourceCircuit {
 public:
  template <class Element>
  using Array = typename Memory::template Array<Element>;
  template <class Value>
  using Record = typename Memory::template Record<Value>;

  // Operation records: 0 for the never-validated component 1, 1 the source, 2 its
  // resistance, 3 the source again.
  static constexpr std::int32_t kUnvalidatedRecord = 0;
  static constexpr std::int32_t kSourceRecord = 1;
  static constexpr std::int32_t kResistanceRecord = 2;
  static constexpr std::size_t kComponents = 2;
  static constexpr std::size_t kOperations = 4;
  static constexpr std::size_t kParameters = 64;
  static constexpr std::size_t kValues = 4;
  // What every value the library may write holds before a call.
  static constexpr double kUntouched = -99.0;
  static constexpr std::uint16_t kUntouchedFlags = 0xBEEF;
  static constexpr std::uint32_t kRComposant = 0x51E0C0DE;

  explicit SourceCircuit(SimulationCalls calls) : calls_(calls) {
    std::memset(zone.get(), 0, sizeof(TZonePar));
    components[0].RComposant = kRComposant;
    components[0].TypeEnvCtrl = ZV_FREQUENCY_NOT_SET;
    components[1].TypeEnvCtrl = ZV_FREQUENCY_NOT_SET;
    linkZone(components[0], *zone);
    operations[kUnvalidatedRecord].OIndCompo = 1;
    operations[kSourceRecord].ORole = 0;
    operations[kSourceRecord].OIndCompo = 0;
    operations[kResistanceRecord].ORole = 2;
    operations[kResistanceRecord].OIndCompo = 0;
    operations[3].ORole = 0;
    operations[3].OIndCompo = 0;
    parameters[ZV_PARAM_POWER_SWITCH_USE] = 0.0;
    parameters[ZV_PARAM_MODE] = 1.0;
    setLibraryEntry(libraries[0], "zorvanel.dll", 1);
    for (auto* values : {&newValues, &keptValues, &previousValues})
      for (std::size_t i = 0; i < values->size(); ++i) (*values)[i] = kUntouched;
    *cell = kUntouched;
    *flags = kUntouchedFlags;
  }
  SourceCircuit(const SourceCircuit&) = delete;
  SourceCircuit& operator=(const SourceCircuit&) = delete;

  [[nodiscard]] const SimulationCalls& calls() const { return calls_; }
  void setZone(const TZonePar& value) { *zone = value; }
  // Time-domain mode (parameter 22 exactly 1.0), or amplitude and phase.
  void setTimeDomain(bool timeDomain) { parameters[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0; }

  // The host's set-up call: both operation records of the source from `recordIndex` on.
  std::uint8_t initParCompo(std::uint16_t component = 0,
                            std::uint16_t recordIndex = kSourceRecord) {
    std::uint16_t index = recordIndex;
    std::uint16_t counter = 0;
    return calls_.initParCompo(0, component, &index, components.variable(), operationsArgument, 0,
                               &counter, 0, 0, parameters.data());
  }

  // One time step through `function` (CalCompo, or another function of its type).
  std::uint8_t calCompoThrough(decltype(&::CalCompo) function, std::uint16_t kind, double t,
                               double h, std::int32_t m, std::int32_t operation, std::int32_t entry,
                               std::uint16_t language = 0) {
    return function(kind, components.variable(), operationsArgument, language, libraries.variable(),
                    operation, newArgument, keptArgument, cellArgument, previousArgument, entry, 0,
                    0, t, 0, h, 0, 0, 0, 0, flagsArgument, parametersArgument, m);
  }
  std::uint8_t calCompo(std::uint16_t kind, double t, double h = 1e-6, std::int32_t m = 1,
                        std::int32_t operation = kSourceRecord, std::int32_t entry = 2,
                        std::uint16_t language = 0) {
    return calCompoThrough(calls_.calCompo, kind, t, h, m, operation, entry, language);
  }

  std::uint8_t calOpera(TResultOpera* out, double t, double h = 1e-6, std::int32_t m = 1,
                        std::int32_t operation = kSourceRecord) {
    return calls_.calOpera(components.variable(), operationsArgument, 0, 0, 0, 0, operation, 0, out,
                           0, m, t, 0, h, 0, parametersArgument);
  }

  Record<TZonePar> zone;
  Array<AComposant> components{kComponents};
  Array<AOperation> operations{kOperations};
  Array<TabLibDll> libraries{2};
  Array<double> parameters{kParameters};
  Array<double> newValues{kValues};
  Array<double> keptValues{kValues};
  Array<double> previousValues{kValues};
  Record<double> cell;
  Record<std::uint16_t> flags;

  // What the calls pass; a case may point them elsewhere (the same array twice, null).
  AOperation** operationsArgument = operations.variable();
  TabLibDll** librariesArgument = libraries.variable();
  double** newArgument = newValues.variable();
  double** keptArgument = keptValues.variable();
  double** previousArgument = previousValues.variable();
  double* cellArgument = cell.get();
  std::uint16_t* flagsArgument = flags.get();
  double** parametersArgument = parameters.variable();

 private:
  SimulationCalls calls_;
};

}  // namespace zorvanel::testhost
