// What the simulation exports do with the host's records: the two operation records of
// InitParCompo, the value arrays of CalCompo and the result record of CalOpera, around
// the values waveform/ computes from the zone. The exports take the lock and hold the
// floating-point scope around these.
//
// Nothing is kept between calls: every call reads the operation record, the component
// and its zone afresh. A failed check of a host array, a component never validated
// (`RPtr` 0) or an arithmetic fault ends the call at that point.
#pragma once

#include <cstdint>

#include "host/services/host_array.hpp"
#include "platform/floating_point.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel {

// Element code of a plain resistance of OVal[0] ohms, in the host's vocabulary.
inline constexpr std::uint32_t kResistanceElementCode = ZV_RESISTOR_CODE;

// Writes the source (at recordIndex) and its internal resistance across it (at
// recordIndex + 1), numbered counter + 1 and counter + 2; on return recordIndex names the
// second record and counter its number. Each record's index is checked, and the counter
// and index must be able to advance, before that record is written: false when a check
// stopped the call (then at most the source record has been written), true only when
// both records were written.
bool initParCompo(const ComponentArray& components, const OperationArray& operations,
                  std::uint16_t componentIndex, std::uint16_t& recordIndex,
                  std::uint16_t& counter) noexcept;

// The arguments of CalCompo the library uses, as the host passed them.
struct CalCompoCall {
  std::uint16_t kind;
  ComponentArray components;
  OperationArray operations;
  LibraryTable libraries;
  std::int32_t operationIndex;
  ValueArray newValues;
  ValueArray keptValues;
  double* valueCell;
  ValueArray previousValues;
  std::int32_t entry;
  double time;
  double step;
  std::uint16_t* flags;
  ParameterArray parameters;
  std::int32_t samplingFactor;
};

// One time step for a source operation (ORole 0), by call kind: 1 and 2 write the value
// cell, the kept-value and the new-value arrays (kind 1 hands back the previous value), 3
// and 4 write 0 to the value cell, 5 the value cell, the new-value array and flags 4, 6
// flags 4 only. Writes nothing when a check fails or the value faults.
void calCompo(const CalCompoCall& call) noexcept;

// The arguments of CalOpera the library uses.
struct CalOperaCall {
  ComponentArray components;
  OperationArray operations;
  std::int32_t operationIndex;
  TResultOpera* result;
  std::int32_t samplingFactor;
  double time;
  double step;
  ParameterArray parameters;
};

// Lets the host's pending window messages run (through `fp`, in the host's environment),
// then, for a source operation (ORole 0), fills the result record: twice the internal
// resistance and the current, or in amplitude-and-phase mode its two parts and the
// frequency. The messages may re-enter the library and change the host's records, so
// everything is looked up again after them.
void calOpera(platform::FloatingPointScope& fp, const CalOperaCall& call) noexcept;

}  // namespace zorvanel
