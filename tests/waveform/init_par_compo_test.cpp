// InitParCompo through the loaded module: exactly which bytes of the host's operation
// records change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "testhost/test_host.hpp"
#include "tests/waveform/simulation_host.hpp"
#include "tests/waveform/zone_builder.hpp"

namespace {

using zorvanel::test::Bytes;
using zorvanel::test::bytesOf;
using zorvanel::test::differingOffsets;
using zorvanel::test::put;
using zorvanel::test::ZoneBuilder;
using zorvanel::testhost::HostArrayBuffer;

// Not zero, because many of the expected fields are zero: a field the call forgot to clear still
// holds 0xA5 and shows as a difference.
constexpr unsigned char kPattern = 0xA5;
constexpr std::uint32_t kRComposant = 0x13579BDF;
constexpr std::uint16_t kComponent = 1;

// The host's side of the set-up: two components (1 validated), operation records filled
// with a pattern, the record index and the counter.
struct SetUpHost {
  // Only component 1 gets an identity and a linked zone; component 0 stays as the buffer made it
  // and serves as the one never validated. The snapshot comes last, after the pattern is laid, and
  // is not taken again, so whatever a test arranges afterwards must leave the record bytes alone.
  explicit SetUpHost(std::size_t operationCount = 10) : operations(operationCount) {
    zone = ZoneBuilder().resistance(1e15);
    components[kComponent].RComposant = kRComposant;
    zorvanel::testhost::linkZone(components[kComponent], zone);
    std::memset(operations.data(), kPattern, operationCount * sizeof(AOperation));
    before = image();
  }

  // Goes through the argument pointers, not the members behind them, so that a test can pass null
  // for one of them and still read the real index, counter and records afterwards.
  std::uint8_t call(std::uint16_t component = kComponent) {
    return zorvanel::test::loadedSimulationExports().initParCompo(
        0, component, recordIndexArgument, components.variable(), operationsArgument, 0,
        counterArgument, 0, 0, parameters.data());
  }

  // Covers the whole array, so a stray write into a record the call should not touch is caught
  // too.
  Bytes image() { return bytesOf(operations.data(), operations.size()); }

  TZonePar zone;
  HostArrayBuffer<AComposant> components{2};
  HostArrayBuffer<AOperation> operations;
  HostArrayBuffer<double> parameters{32};
  // Starting in the middle leaves patterned records on both sides of the two that are written, 5
  // and 6.
  std::uint16_t recordIndex = 5;
  std::uint16_t counter = 0;
  // These pointers lead into this same object, so a copy of the struct would still pass the
  // original's index and counter.
  std::uint16_t* recordIndexArgument = &recordIndex;
  std::uint16_t* counterArgument = &counter;
  AOperation** operationsArgument = operations.variable();
  Bytes before;
};

// The source record's bytes at `record`, numbered `number`, over the host's pattern.
void expectSource(Bytes& image, std::size_t record, std::uint16_t number) {
  // Offsets not listed here must keep the pattern: in a source record these include bytes 20 to
  // 43, where a resistance has its links, and 48 to 71, just before the ten doubles.
  const std::size_t at = record * sizeof(AOperation);
  put<std::uint32_t>(image, at + 0, kRComposant);
  put<std::uint16_t>(image, at + 4, 0);
  put<std::int32_t>(image, at + 8, kComponent);
  put<std::uint32_t>(image, at + 12, 0);
  put<std::uint16_t>(image, at + 16, number);
  put<std::uint16_t>(image, at + 18, 2);
  put<std::int16_t>(image, at + 44, 0);
  put<std::int16_t>(image, at + 46, 1);
  for (std::size_t i = 0; i < 10; ++i) put<double>(image, at + 72 + 8 * i, 0.0);
}

// The internal resistance's bytes: links carry only code, operation and terminal.
void expectResistance(Bytes& image, std::size_t record, std::uint16_t number, double ohms) {
  // Both links name the source, whose number is one below the resistance's own: resistance 2
  // refers twice to operation 1, at terminal 0 and at terminal 1. Bytes 31 to 35 and 43, around
  // the links, must keep the pattern.
  const std::size_t at = record * sizeof(AOperation);
  put<std::uint32_t>(image, at + 0, ZV_RESISTOR_CODE);
  put<std::uint16_t>(image, at + 4, 2);
  put<std::int32_t>(image, at + 8, kComponent);
  put<std::uint32_t>(image, at + 12, 0);
  put<std::uint16_t>(image, at + 16, number);
  put<std::uint16_t>(image, at + 18, 2);
  put<std::uint32_t>(image, at + 24, kRComposant);
  put<std::uint16_t>(image, at + 28, static_cast<std::uint16_t>(number - 1));
  put<std::uint8_t>(image, at + 30, 0);
  put<std::uint32_t>(image, at + 36, kRComposant);
  put<std::uint16_t>(image, at + 40, static_cast<std::uint16_t>(number - 1));
  put<std::uint8_t>(image, at + 42, 1);
  put<std::int16_t>(image, at + 44, -1);
  put<std::int16_t>(image, at + 46, -1);
  put<double>(image, at + 72, ohms);
  for (std::size_t i = 1; i < 10; ++i) put<double>(image, at + 72 + 8 * i, 0.0);
}

// The counter is raised before it is used as a number, so from 0 the records get 1 and 2. The
// index moves only once for two records, from 5 to 6.
TEST(InitParCompo, WritesExactlyTheListedFieldsOfTwoRecords) {
  SetUpHost host;
  EXPECT_EQ(host.call(), 1);
  EXPECT_EQ(host.recordIndex, 6);  // names the second record, not the first free one
  EXPECT_EQ(host.counter, 2);
  Bytes expected = host.before;
  expectSource(expected, 5, 1);
  expectResistance(expected, 6, 2, 1e15);
  EXPECT_EQ(differingOffsets(host.image(), expected), std::vector<std::size_t>{});
}

// Index and counter are independent: records 0 and 1 get numbers 42 and 43 here. Starting at index
// 0 also shows that the first record of the array is usable.
TEST(InitParCompo, NumbersFollowTheHostsCounter) {
  SetUpHost host;
  host.recordIndex = 0;
  host.counter = 41;
  host.zone.ResInt = 220.0;
  EXPECT_EQ(host.call(), 1);
  EXPECT_EQ(host.recordIndex, 1);
  EXPECT_EQ(host.counter, 43);
  Bytes expected = host.before;
  expectSource(expected, 0, 42);
  expectResistance(expected, 1, 43, 220.0);
  EXPECT_EQ(differingOffsets(host.image(), expected), std::vector<std::size_t>{});
}

// The counter expected after the call doubles as the source's number, since a call stopped after
// the source has raised the counter just once.
struct StopCase {
  const char* what;
  std::function<void(SetUpHost&)> arrange;
  std::uint16_t component;
  std::uint16_t recordIndexAfter;
  std::uint16_t counterAfter;
  bool sourceWritten;  // at the entry record index, numbered counterAfter
  // Raised only for the largest record index, which needs 65536 records to be a valid place for
  // the source.
  std::size_t operationCount = 10;
};

// A stopped call is not rolled back. Unusable arguments, including a resistance that is not
// finite, must be found before the source is written, so the records stay untouched. When only the
// resistance has no place or number, the source remains and the counter has moved, but the record
// index has not: with index 9 of 10 records, the source goes into record 9, the counter becomes 1
// and the index stays 9.
TEST(InitParCompo, ChecksStopTheCallWithFalse) {
  const std::vector<StopCase> cases = {
      {"component index past the array", [](SetUpHost&) {}, 2, 5, 0, false},
      {"component never validated", [](SetUpHost&) {}, 0, 5, 0, false},
      {"record index past the array", [](SetUpHost& h) { h.recordIndex = 10; }, kComponent, 10, 0,
       false},
      {"no record left for the resistance", [](SetUpHost& h) { h.recordIndex = 9; }, kComponent, 9,
       1, true},
      {"counter exhausted", [](SetUpHost& h) { h.counter = ZV_COUNTER_LIMIT; }, kComponent, 5,
       ZV_COUNTER_LIMIT, false},
      {"counter exhausted by the source", [](SetUpHost& h) { h.counter = 65534; }, kComponent, 5,
       ZV_COUNTER_LIMIT, true},
      {"record index at its largest", [](SetUpHost& h) { h.recordIndex = ZV_COUNTER_LIMIT; },
       kComponent, ZV_COUNTER_LIMIT, 1, true, 65536},
      {"a null operation array", [](SetUpHost& h) { h.operationsArgument = nullptr; }, kComponent,
       5, 0, false},
      {"an operation array holding null", [](SetUpHost& h) { h.operations.makeNull(); }, kComponent,
       5, 0, false},
      {"a stored count of 0", [](SetUpHost& h) { h.operations.setStoredCount(0); }, kComponent, 5,
       0, false},
      // A hand-made zone: a resistance that is not a number never reaches the solver.
      {"a NaN resistance",
       [](SetUpHost& h) { h.zone.ResInt = std::numeric_limits<double>::quiet_NaN(); }, kComponent,
       5, 0, false},
      {"an infinite resistance",
       [](SetUpHost& h) { h.zone.ResInt = std::numeric_limits<double>::infinity(); }, kComponent, 5,
       0, false},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpHost host(c.operationCount);
    c.arrange(host);
    // Read after the case has arranged its index and before the call, which may change it.
    const std::uint16_t entryIndex = host.recordIndex;
    EXPECT_EQ(host.call(c.component), 0);
    EXPECT_EQ(host.recordIndex, c.recordIndexAfter);
    EXPECT_EQ(host.counter, c.counterAfter);
    Bytes expected = host.before;
    if (c.sourceWritten) expectSource(expected, entryIndex, c.counterAfter);
    EXPECT_EQ(differingOffsets(host.image(), expected), std::vector<std::size_t>{});
  }
}

// Each round nulls one pointer and leaves the other valid, so that neither check can hide behind
// the other.
TEST(InitParCompo, MissingIndexOrCounterWritesNothing) {
  for (const bool index : {true, false}) {
    SetUpHost host;
    (index ? host.recordIndexArgument : host.counterArgument) = nullptr;
    EXPECT_EQ(host.call(), 0);
    EXPECT_EQ(host.image(), host.before);
  }
}

}  // namespace
