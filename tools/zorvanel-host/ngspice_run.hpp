// A transient analysis in ngspice's shared library (libngspice.so.0, loaded at run time so
// that the rest of the tool works without it), the netlist's external current sources
// driven by a callback at every time point ngspice asks for. The analysis runs in
// ngspice's background thread, so that a time limit or Ctrl-C can halt it. Linux only.
#pragma once

#include <chrono>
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

// The times within one pass of a source at which ngspice is to land (ngSpice_SetBkpt):
// repeated every period in endless cycle, once otherwise.
struct PassBreakpoints {
  double period = 0;
  bool endless = false;
  std::vector<double> times;  // ascending, within [0, period]
};

struct NgspiceRequest {
  std::vector<std::string> lines;  // title first, .end last
  std::chrono::duration<double> timeLimit{300};
  double finalTime = 0;  // the .tran stop time: no breakpoint is set beyond it
  std::vector<PassBreakpoints> breakpoints;
};

struct NgspiceResult {
  std::vector<NgspiceVector> vectors;  // time first; empty when halted
  long long sourceCalls = 0;           // how often ngspice asked for a source's current
  long long breakpoints = 0;           // breakpoints handed to ngspice
  double seconds = 0;                  // the analysis's wall-clock time
  // Halted by the time limit or Ctrl-C: why, and where ngspice was.
  bool halted = false;
  std::string haltCause;
  bool stuck = false;                 // ngspice's thread went on after the halt
  std::string lastStatus;             // ngspice's last progress text
  double lastTime = 0;                // the last time a source was asked for
  std::vector<std::string> messages;  // ngspice's warnings and errors, in order
};

// The current of the external source `name` (as ngspice gives it: lower case, I included)
// at `time`; NaN when there is none. Called from ngspice's background thread.
using SourceCurrent = std::function<double(const std::string& name, double time)>;

// Loads the library, hands it the netlist and runs it; throws a ToolError for a missing
// library, a netlist ngspice refuses or an analysis that fails, with ngspice's own
// messages. A halted analysis returns with `halted` set.
[[nodiscard]] NgspiceResult runNgspice(const NgspiceRequest& request, const SourceCurrent& current);

}  // namespace zorvanel::hosttool
