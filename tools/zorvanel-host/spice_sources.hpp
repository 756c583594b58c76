// SPICE's independent-source forms, PULSE, SIN, EXP and PWL: read from a statement,
// evaluated as ngspice evaluates them, and laid out as a zone: the form's own pieces as
// formula segments where it has them (a PULSE's straight pieces, a sine per pass, an
// exponential per piece), else a point curve.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "waveform_export.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::hosttool {

struct SpiceSource {
  std::string form;              // PULSE, SIN, EXP or PWL
  std::vector<double> args;      // the numbers in the parentheses, in order (not PWL's)
  std::vector<WavePoint> pwl;    // PWL's points
  std::optional<double> repeat;  // PWL's r=
  double delay = 0;              // PWL's td=
  std::string defaulted;         // the values ngspice would take from its .tran step
};

// The first PULSE, SIN, EXP or PWL of `statement` (a netlist line or the form alone); a
// missing form, a non-number or a wrong count of numbers throws a usage ToolError.
// ngspice reads a 0 (or a missing value) as its .tran step for PULSE's rise and fall and
// EXP's td1, tau1 and tau2 (td2 as td1 plus the step): with `tranStep` those are put in
// as ngspice puts them; without, they stay 0 and `defaulted` names them.
[[nodiscard]] SpiceSource parseSpiceSource(std::string_view statement,
                                           std::optional<double> tranStep = std::nullopt);

// The statement's value at t seconds, by ngspice's formulas.
[[nodiscard]] double spiceSourceValue(const SpiceSource& source, double t);

struct SpiceZone {
  TZonePar zone{};
  bool exact = true;  // the form's own pieces; false: a point curve
  int segments = 0;
  double period = 0;  // the statement's period in endless cycle; 0 when played once
  double pass = 0;    // 10 divisions of the chosen time scale
  std::string note;   // what the zone leaves out, if anything
};

// The zone of `source`: on, receiver sense (the current is the statement's), ideal; the
// fastest time scale and the finest amplitude scale that hold it unless given. A form
// that no zone holds throws a usage ToolError with the reason.
[[nodiscard]] SpiceZone zoneOfSpiceSource(const SpiceSource& source, std::optional<int> timeScale,
                                          std::optional<int> amplitudeScale);

}  // namespace zorvanel::hosttool
