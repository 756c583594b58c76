// A host whose every record ends against a guard page: one validated source (component
// 0) and one never validated (component 1), its operation records, the value arrays, the
// library table and the parameter array, as a host lays them out, with the calls a host
// makes. A case changes what it needs (a count, an index, a null variable) and then calls.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "check.hpp"
#include "testhost/guarded_memory.hpp"
#include "testhost/source_circuit.hpp"
#include "testhost/test_host.hpp"

namespace zorvanel::validate {

using testhost::GuardedBuffer;
using testhost::GuardedHostArray;
using testhost::GuardedRecord;

using Bytes = std::vector<unsigned char>;

inline void append(Bytes& bytes, const void* first, std::size_t size) {
  const auto* begin = static_cast<const unsigned char*>(first);
  bytes.insert(bytes.end(), begin, begin + size);
}

// The indices a hostile host passes for an array of `count` elements: the count itself,
// past it and the largest 16-bit index; negative ones too where the argument is signed.
inline std::vector<std::int64_t> hostileIndices(std::int64_t count, bool isSigned) {
  std::vector<std::int64_t> indices{count, count + 1, 65535};
  if (isSigned) {
    indices.push_back(-1);
    indices.push_back(std::numeric_limits<std::int32_t>::min());
  }
  return indices;
}

// The one host simulating a source circuit (testhost/source_circuit.hpp), its records
// against guard pages.
class GuardedHost : public testhost::SourceCircuit<testhost::GuardedMemory> {
 public:
  static constexpr std::int32_t kEntry = 3;  // the last entry of the value arrays
  static constexpr std::uint16_t kLanguage = 9;

  explicit GuardedHost(LoadedZorvanel& loaded)
      : SourceCircuit(testhost::simulationCalls(loaded.api)), api(loaded.api) {
    zone->Dfnc[ZV_DFNC_POWER] = 1;
    zone->Dfnc[ZV_DFNC_SENSE] = 1;
    zone->Dfnc[ZV_DFNC_CYCLE] = 1;
    zone->ResInt = 1e15;
    // One segment, Y = 0.5 over the whole pass.
    zone->Dpt[7] = 0.5;
    zone->Dpt[9] = 10.0;
    zone->Ipt = 10;
    zone->Ifnc = 3;
    testhost::setLibraryEntry(libraries[1], "other.dll", 2);
    std::memset(result.get(), 0xEE, sizeof(TResultOpera));
  }
  GuardedHost(const GuardedHost&) = delete;
  GuardedHost& operator=(const GuardedHost&) = delete;

  // Every byte of the host's records, for "nothing changed".
  [[nodiscard]] Bytes snapshot() const {
    Bytes bytes;
    append(bytes, components.data(), components.size() * sizeof(AComposant));
    append(bytes, operations.data(), operations.size() * sizeof(AOperation));
    append(bytes, libraries.data(), libraries.size() * sizeof(TabLibDll));
    append(bytes, parameters.data(), parameters.size() * sizeof(double));
    for (const auto* values : {&newValues, &keptValues, &previousValues})
      append(bytes, values->data(), values->size() * sizeof(double));
    append(bytes, zone.get(), sizeof(TZonePar));
    append(bytes, cell.get(), sizeof(double));
    append(bytes, flags.get(), sizeof(std::uint16_t));
    append(bytes, result.get(), sizeof(TResultOpera));
    return bytes;
  }

  [[nodiscard]] bool canariesIntact() const {
    return components.canaryIntact() && operations.canaryIntact() && libraries.canaryIntact() &&
           parameters.canaryIntact() && newValues.canaryIntact() && keptValues.canaryIntact() &&
           previousValues.canaryIntact() && zone.canaryIntact() && cell.canaryIntact() &&
           flags.canaryIntact() && result.canaryIntact() && window.canaryIntact();
  }

  // The arguments of one CalCompo call; a case points any of them elsewhere.
  struct CalCompoCall {
    std::uint16_t kind = ZV_CALL_STEP;
    AComposant** components;
    AOperation** operations;
    TabLibDll** libraries;
    std::int32_t operation = kSourceRecord;
    double** newValues;
    double** keptValues;
    double* cell;
    double** previousValues;
    std::int32_t entry = kEntry;
    double time = 0.05;
    double step = 1e-6;
    std::uint16_t* flags;
    double** parameters;
    std::int32_t samplingFactor = 1;
  };
  CalCompoCall calCompoCall() {
    return {.components = components.variable(),
            .operations = operations.variable(),
            .libraries = libraries.variable(),
            .newValues = newValues.variable(),
            .keptValues = keptValues.variable(),
            .cell = cell.get(),
            .previousValues = previousValues.variable(),
            .flags = flags.get(),
            .parameters = parameters.variable()};
  }
  // Remembers the records as they are just before the call under test.
  void mark() { before = snapshot(); }

  void call(const CalCompoCall& c) {
    mark();
    api.CalCompo(c.kind, c.components, c.operations, kLanguage, c.libraries, c.operation,
                 c.newValues, c.keptValues, c.cell, c.previousValues, c.entry, 0, 0, c.time, 0,
                 c.step, 0, 0, 0, 0, c.flags, c.parameters, c.samplingFactor);
  }

  struct CalOperaCall {
    AComposant** components;
    AOperation** operations;
    std::int32_t operation = kSourceRecord;
    TResultOpera* result;
    std::int32_t samplingFactor = 1;
    double time = 0.05;
    double step = 1e-6;
    double** parameters;
  };
  CalOperaCall calOperaCall() {
    return {.components = components.variable(),
            .operations = operations.variable(),
            .result = result.get(),
            .parameters = parameters.variable()};
  }
  void call(const CalOperaCall& c) {
    mark();
    api.CalOpera(c.components, c.operations, 0, 0, 0, 0, c.operation, 0, c.result, 0,
                 c.samplingFactor, c.time, 0, c.step, 0, c.parameters);
  }

  const testhost::ZorvanelExports& api;
  std::string problem;  // what a case found beyond the records (a buffer overrun, ...)
  Bytes before;         // the records just before the call under test
  GuardedRecord<TResultOpera> result;
  testhost::HostWindow window;
};

// True when another thread can take the library lock within a few seconds. A lock left
// held would hang the host's next call: the check's process ends at once with a failure.
inline bool lockIsFree(const testhost::ZorvanelExports& api, Context& context,
                       std::string_view after) {
  std::atomic<bool> done{false};
  std::thread other([&] {
    api.CtlValCompo(0, 0, 0, GuardedHost::kLanguage);  // locks, and only stores the language
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!done) {
    context.fail(text("the library lock is still held after ", after));
    std::cerr.flush();
    std::_Exit(1);
  }
  other.join();
  return true;
}

}  // namespace zorvanel::validate
