// A transient analysis in ngspice's shared library (libngspice.so.0, loaded at run time so
// that the rest of the tool works without it), the netlist's external current sources
// driven by a callback at every time point ngspice asks for. Linux builds only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zorvanel::hosttool {

// Whether this build can run ngspice at all (not the Win64 tool).
[[nodiscard]] bool ngspiceAvailable() noexcept;

struct NgspiceVector {
  std::string name;  // as ngspice names it: time, v(1), i(v1), ...
  bool voltage = false;
  std::vector<double> values;
};

struct NgspiceResult {
  std::vector<NgspiceVector> vectors;  // time first
  long long sourceCalls = 0;           // how often ngspice asked for a source's current
};

// The current of the external source `name` (as ngspice gives it: lower case, I included)
// at `time`; NaN when there is none.
using SourceCurrent = std::function<double(const std::string& name, double time)>;

// Loads the library, hands it `lines` (title first, .end last) and runs it; throws a
// ToolError for a missing library, a netlist ngspice refuses or an analysis that fails,
// with ngspice's own messages.
[[nodiscard]] NgspiceResult runNgspice(const std::vector<std::string>& lines,
                                       const SourceCurrent& current);

}  // namespace zorvanel::hosttool
