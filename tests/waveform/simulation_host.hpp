// A host's side of a simulation: one validated current source with its two operation
// records, the value arrays, the library table and the parameter array, laid out as a
// host lays them out, and the calls a host makes at each time step.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "testhost/test_host.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::test {

struct SimulationExports {
  decltype(&::InitParCompo) initParCompo;
  decltype(&::CalCompo) calCompo;
  decltype(&::CalOpera) calOpera;
};

// The exports of the built module, loaded once for the whole test program.
inline SimulationExports loadedSimulationExports() {
  static const testhost::LoadedModule module(testhost::moduleDirectory() /
                                             testhost::moduleFileName("Zorvanel"));
  const testhost::ZorvanelExports exports(module);
  return {exports.InitParCompo, exports.CalCompo, exports.CalOpera};
}

// Bytes of host records, for comparisons of exactly what a call changed.
using Bytes = std::vector<unsigned char>;

template <class Record>
Bytes bytesOf(const Record* first, std::size_t count = 1) {
  const auto* begin = reinterpret_cast<const unsigned char*>(first);
  return Bytes(begin, begin + count * sizeof(Record));
}

template <class Value>
void put(Bytes& bytes, std::size_t offset, Value value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The offsets where two images differ (empty when equal: reads well in a failure).
inline std::vector<std::size_t> differingOffsets(const Bytes& actual, const Bytes& expected) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i)
    if (actual[i] != expected[i]) offsets.push_back(i);
  if (actual.size() != expected.size()) offsets.push_back(~std::size_t{0});
  return offsets;
}

class SimulationHost {
 public:
  static constexpr double kUntouched = -99.0;
  static constexpr std::uint16_t kUntouchedFlags = 0xBEEF;
  static constexpr std::uint32_t kRComposant = 0x51E0C0DE;
  // Records: 0 for the never-validated component 1, 1 the source, 2 its resistance.
  static constexpr std::int32_t kSourceRecord = 1;
  static constexpr std::int32_t kResistanceRecord = 2;
  static constexpr std::int32_t kUnvalidatedRecord = 0;
  static constexpr std::int32_t kEntry = 2;

  explicit SimulationHost(SimulationExports exports = loadedSimulationExports())
      : exports_(exports) {
    std::memset(&zone, 0, sizeof zone);
    components[0].RComposant = kRComposant;
    components[0].TypeEnvCtrl = ZV_FREQUENCY_NOT_SET;
    testhost::linkZone(components[0], zone);
    operations[kUnvalidatedRecord].OIndCompo = 1;
    operations[kSourceRecord].ORole = 0;
    operations[kSourceRecord].OIndCompo = 0;
    operations[kResistanceRecord].ORole = 2;
    operations[kResistanceRecord].OIndCompo = 0;
    operations[3].ORole = 0;
    operations[3].OIndCompo = 0;
    parameters[ZV_PARAM_POWER_SWITCH_USE] = 0.0;
    parameters[ZV_PARAM_MODE] = 1.0;
    testhost::setLibraryEntry(libraries[0], "zorvanel.dll", 1);
    for (auto* values : {&newValues, &keptValues, &previousValues})
      for (std::size_t i = 0; i < values->size(); ++i) (*values)[i] = kUntouched;
  }
  SimulationHost(const SimulationHost&) = delete;
  SimulationHost& operator=(const SimulationHost&) = delete;

  void setZone(const TZonePar& value) { zone = value; }

  [[nodiscard]] const SimulationExports& exports() const { return exports_; }

  std::uint8_t calCompo(std::uint16_t kind, double t, double h = 1e-6, std::int32_t m = 1,
                        std::int32_t operation = kSourceRecord, std::int32_t entry = kEntry) {
    return exports_.calCompo(kind, components.variable(), operationsArgument, 0,
                             libraries.variable(), operation, newArgument, keptArgument,
                             cellArgument, previousArgument, entry, 0, 0, t, 0, h, 0, 0, 0, 0,
                             flagsArgument, parametersArgument, m);
  }

  std::uint8_t calOpera(TResultOpera* result, double t, double h = 1e-6, std::int32_t m = 1,
                        std::int32_t operation = kSourceRecord) {
    return exports_.calOpera(components.variable(), operationsArgument, 0, 0, 0, 0, operation, 0,
                             result, 0, m, t, 0, h, 0, parametersArgument);
  }

  // What CalCompo may write: the three arrays, the value cell and the flag word.
  [[nodiscard]] Bytes written() {
    Bytes bytes;
    for (auto* values : {&newValues, &keptValues, &previousValues}) {
      const Bytes part = bytesOf(values->data(), values->size());
      bytes.insert(bytes.end(), part.begin(), part.end());
    }
    const Bytes cell = bytesOf(&valueCell);
    const Bytes flagBytes = bytesOf(&flags);
    bytes.insert(bytes.end(), cell.begin(), cell.end());
    bytes.insert(bytes.end(), flagBytes.begin(), flagBytes.end());
    return bytes;
  }

  TZonePar zone;
  testhost::HostArrayBuffer<AComposant> components{2};
  testhost::HostArrayBuffer<AOperation> operations{4};
  testhost::HostArrayBuffer<TabLibDll> libraries{2};
  testhost::HostArrayBuffer<double> parameters{64};
  testhost::HostArrayBuffer<double> newValues{4};
  testhost::HostArrayBuffer<double> keptValues{4};
  testhost::HostArrayBuffer<double> previousValues{4};
  double valueCell = kUntouched;
  std::uint16_t flags = kUntouchedFlags;

  // What the calls pass; a test may point them elsewhere (the same array twice, null).
  AOperation** operationsArgument = operations.variable();
  double** newArgument = newValues.variable();
  double** keptArgument = keptValues.variable();
  double** previousArgument = previousValues.variable();
  double* cellArgument = &valueCell;
  std::uint16_t* flagsArgument = &flags;
  double** parametersArgument = parameters.variable();

 private:
  SimulationExports exports_;
};

// Bit for bit, so that -0 and 0 differ.
inline bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace zorvanel::test
