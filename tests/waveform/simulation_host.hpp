// A host's side of a simulation: one validated current source with its two operation
// records, the value arrays, the library table and the parameter array, laid out as a
// host lays them out, and the calls a host makes at each time step.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "testhost/source_circuit.hpp"
#include "testhost/test_host.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::test {

using SimulationExports = testhost::SimulationCalls;

// The exports of the built module, loaded once for the whole test program.
inline SimulationExports loadedSimulationExports() {
  static const testhost::LoadedModule module(testhost::moduleDirectory() /
                                             testhost::moduleFileName("Zorvanel"));
  return testhost::simulationCalls(testhost::ZorvanelExports(module));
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

// The one host simulating a source circuit (testhost/source_circuit.hpp), in plain memory,
// with the loaded module's exports unless a test hands it others.
class SimulationHost : public testhost::SourceCircuit<testhost::PlainMemory> {
 public:
  static constexpr std::int32_t kEntry = 2;

  explicit SimulationHost(SimulationExports exports = loadedSimulationExports())
      : SourceCircuit(exports) {}

  [[nodiscard]] const SimulationExports& exports() const { return calls(); }

  std::uint8_t calCompo(std::uint16_t kind, double t, double h = 1e-6, std::int32_t m = 1,
                        std::int32_t operation = kSourceRecord, std::int32_t entry = kEntry) {
    return SourceCircuit::calCompo(kind, t, h, m, operation, entry);
  }

  // What CalCompo may write: the three arrays, the value cell and the flag word.
  [[nodiscard]] Bytes written() {
    Bytes bytes;
    for (auto* values : {&newValues, &keptValues, &previousValues}) {
      const Bytes part = bytesOf(values->data(), values->size());
      bytes.insert(bytes.end(), part.begin(), part.end());
    }
    const Bytes cellBytes = bytesOf(cell.get());
    const Bytes flagBytes = bytesOf(flags.get());
    bytes.insert(bytes.end(), cellBytes.begin(), cellBytes.end());
    bytes.insert(bytes.end(), flagBytes.begin(), flagBytes.end());
    return bytes;
  }

  double& valueCell = *cell;
};

// Bit for bit, so that -0 and 0 differ.
inline bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace zorvanel::test
