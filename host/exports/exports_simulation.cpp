// The simulation exports: the two operation records of a source and its current at
// every time step. Their code computes on the SSE unit only (platform/floating_point.hpp).
#include <cstdint>

#include "host/services/host_array.hpp"
#include "host/services/library_state.hpp"
#include "host/services/simulation_records.hpp"
#include "platform/boundary.hpp"
#include "platform/platform.hpp"
#include "zorvanel/zorvanel.h"

using namespace zorvanel;

extern "C" {

// Returns 1 only when initParCompo reports its records written. A null recordIndex or counter
// gives 0.
std::uint8_t InitParCompo(std::intptr_t, std::uint16_t index, std::uint16_t* recordIndex,
                          AComposant** components, AOperation** operations, std::intptr_t,
                          std::uint16_t* counter, std::intptr_t, std::intptr_t, double*) {
  return guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
    platform::LockHold hold(platform::libraryLock());
    // The tag states that the code under this scope computes on the SSE unit only, so anything
    // added to this path has to keep to that.
    platform::FloatingPointScope fp{platform::kSseOnlyCode};
    // Both are passed on by reference below, so they must be tested before they are dereferenced.
    if (recordIndex == nullptr || counter == nullptr) return 0;
    const bool written = initParCompo(ComponentArray(components), OperationArray(operations), index,
                                      *recordIndex, *counter);
    return written ? 1 : 0;
  });
}

// The unnamed parameters hold places in the host's argument list. Removing one would shift every
// argument after it.
std::uint8_t CalCompo(std::uint16_t kind, AComposant** components, AOperation** operations,
                      std::uint16_t language, TabLibDll** libraries, std::int32_t operationIndex,
                      double** newValues, double** keptValues, double* valueCell,
                      double** previousValues, std::int32_t entry, std::intptr_t, std::intptr_t,
                      double time, std::intptr_t, double step, std::intptr_t, std::intptr_t,
                      std::intptr_t, std::intptr_t, std::uint16_t* flags, double** parameters,
                      std::int32_t samplingFactor) {
  guarded([&] {
    platform::LockHold hold(platform::libraryLock());
    platform::FloatingPointScope fp{platform::kSseOnlyCode};
    libraryState().storeLanguage(language);
    // Designated initialisers must follow the order in which the members are declared, so
    // reordering the struct means reordering this list. The host's arrays are wrapped here, while
    // valueCell and flags go through as bare pointers.
    calCompo({.kind = kind,
              .components = ComponentArray(components),
              .operations = OperationArray(operations),
              .libraries = LibraryTable(libraries),
              .operationIndex = operationIndex,
              .newValues = ValueArray(newValues),
              .keptValues = ValueArray(keptValues),
              .valueCell = valueCell,
              .previousValues = ValueArray(previousValues),
              .entry = entry,
              .time = time,
              .step = step,
              .flags = flags,
              .parameters = ParameterArray(parameters),
              .samplingFactor = samplingFactor});
  });
  // Returned whatever happened above; the host cannot tell from it whether anything was computed.
  return 0;
}

// Works like CalCompo, but has no language argument, so the language stored by an earlier call
// stays in force.
std::uint8_t CalOpera(AComposant** components, AOperation** operations, std::intptr_t,
                      std::intptr_t, std::intptr_t, std::intptr_t, std::int32_t operationIndex,
                      std::intptr_t, TResultOpera* result, std::intptr_t,
                      std::int32_t samplingFactor, double time, std::intptr_t, double step,
                      std::intptr_t, double** parameters) {
  guarded([&] {
    platform::LockHold hold(platform::libraryLock());
    platform::FloatingPointScope fp{platform::kSseOnlyCode};
    // calOpera is also given the floating-point scope, which calCompo is not. callOut belongs to
    // that scope, so code has to hold fp to run something in the host's environment.
    calOpera(fp, {.components = ComponentArray(components),
                  .operations = OperationArray(operations),
                  .operationIndex = operationIndex,
                  .result = result,
                  .samplingFactor = samplingFactor,
                  .time = time,
                  .step = step,
                  .parameters = ParameterArray(parameters)});
  });
  // As in CalCompo, a constant: the result record is the host's own, passed in by pointer, and
  // this value says nothing about whether it was filled.
  return 0;
}

}  // extern "C"
