// The host's transient loop for one current source: the circuit records set up by
// InitParCompo, then CalCompo and CalOpera at every time step, with what the summary and
// the plot need gathered on the way. The CSV writer and the benchmark share this loop.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "testhost/source_circuit.hpp"
#include "testhost/test_host.hpp"

namespace zorvanel::hosttool {

struct SimulationOptions {
  bool timeDomain = true;
  double tEnd = 0;                  // seconds, > 0
  double step = 0;                  // h, seconds, > 0
  std::int32_t samplingFactor = 1;  // m
  std::optional<double> load;       // ohms across the source, if any
  std::uint16_t language = 9;
};

// Rows of the run: t = k * h for k = 0, 1, ... while t <= tEnd (a hair of rounding allowed).
// Throws a usage ToolError when the run would be longer than the tool allows.
[[nodiscard]] std::int64_t stepCount(double tEnd, double step);

// What the host received at one step.
struct StepValues {
  double current;     // time-domain: CalCompo's value cell; phasor: CalOpera's in-phase part
  double quadrature;  // phasor: CalOpera's quadrature part; time-domain: 0
  double frequency;   // phasor: CalOpera's frequency; time-domain: 0
  bool fault;         // CalCompo wrote nothing (an arithmetic fault or a failed check)
  bool callsAgree;    // time-domain: CalOpera's current equals CalCompo's
};

// One source alone in a circuit: the host simulating a source circuit
// (testhost/source_circuit.hpp) in the chosen mode, driven as the tool's loop needs.
class SourceCircuit {
 public:
  // Links `zone` (kept by the caller) to the component and runs InitParCompo; throws a
  // ToolError when the library refuses it.
  SourceCircuit(testhost::HostSession& host, TZonePar& zone, bool timeDomain,
                std::uint16_t language);

  // Ohms of the internal resistance, as InitParCompo wrote it into its operation record.
  [[nodiscard]] double internalResistance() {
    return circuit_.operations[Circuit::kResistanceRecord].OVal[0];
  }

  StepValues step(double t, double h, std::int32_t m) {
    const double cell = calCompo(t, h, m);
    // The host's previous value for the next step is the one just computed.
    circuit_.previousValues[kEntry] = circuit_.newValues[kEntry];
    TResultOpera result{};
    circuit_.calOpera(&result, t, h, m);
    if (timeDomain_) {
      // The library never hands a NaN to the host: a cell still NaN was not written.
      const bool fault = std::isnan(cell);
      return {cell, 0, 0, fault, fault ? result.Current == 0 : result.Current == cell};
    }
    return {result.Current, result.Quadrature, result.Frequency, false, true};
  }

  // CalCompo alone (the benchmark's reference too): the value cell, NaN when the call
  // wrote nothing.
  double calCompo(double t, double h, std::int32_t m) {
    *circuit_.cell = kNotWritten;
    circuit_.calCompo(ZV_CALL_STEP, t, h, m, Circuit::kSourceRecord, kEntry, language_);
    return *circuit_.cell;
  }

 private:
  using Circuit = testhost::SourceCircuit<testhost::PlainMemory>;
  static constexpr double kNotWritten = std::numeric_limits<double>::quiet_NaN();
  static constexpr std::int32_t kEntry = 0;

  std::uint16_t language_;
  bool timeDomain_;
  Circuit circuit_;
};

// Minimum, maximum and RMS of the values seen.
class Statistics {
 public:
  // Plain compares, not fmin and fmax (calls into the maths library at every step): the
  // values are never NaN, a step without a value is left out.
  void add(double value) {
    min_ = value < min_ ? value : min_;
    max_ = value > max_ ? value : max_;
    squares_ += value * value;
    ++count_;
  }
  [[nodiscard]] std::int64_t count() const noexcept { return count_; }
  [[nodiscard]] double min() const noexcept { return min_; }
  [[nodiscard]] double max() const noexcept { return max_; }
  [[nodiscard]] double rms() const {
    return count_ == 0 ? 0 : std::sqrt(squares_ / static_cast<double>(count_));
  }

 private:
  double min_ = std::numeric_limits<double>::infinity();
  double max_ = -std::numeric_limits<double>::infinity();
  double squares_ = 0;
  std::int64_t count_ = 0;
};

// A trace thinned to one column per pixel of the plot: in each column the first, last,
// lowest and highest value, so that no peak is lost however many steps there are.
class PlotTrace {
 public:
  struct Column {
    double first, last, min, max;
    bool used = false;
  };
  PlotTrace(std::size_t columns, double tEnd)
      : columns_(columns), scale_(static_cast<double>(columns) / tEnd) {}

  void add(double t, double value) {
    auto index = static_cast<std::size_t>(t * scale_);
    if (index >= columns_.size()) index = columns_.size() - 1;
    Column& column = columns_[index];
    if (!column.used) {
      column = {value, value, value, value, true};
      return;
    }
    column.last = value;
    column.min = value < column.min ? value : column.min;
    column.max = value > column.max ? value : column.max;
  }
  [[nodiscard]] const std::vector<Column>& columns() const noexcept { return columns_; }

 private:
  std::vector<Column> columns_;
  double scale_;
};

// A progress bar on standard error, redrawn at each hundredth of the run.
class ProgressBar {
 public:
  ProgressBar(std::int64_t total, bool shown) : total_(total), shown_(shown) {
    next_ = shown_ ? 0 : std::numeric_limits<std::int64_t>::max();
  }
  void reached(std::int64_t step) {
    if (step >= next_) draw(step);
  }
  void finish();

 private:
  void draw(std::int64_t step);

  std::int64_t total_;
  bool shown_;
  std::int64_t next_;
};

// What the loop gathers besides the rows: the summary's figures and the plot's traces.
struct RunTotals {
  explicit RunTotals(double tEnd)
      : currentTrace(kTraceColumns, tEnd), quadratureTrace(kTraceColumns, tEnd) {}
  static constexpr std::size_t kTraceColumns = 880;  // the plot area's width in pixels
  Statistics current, quadrature, load;
  PlotTrace currentTrace, quadratureTrace;
  std::int64_t faults = 0, disagreements = 0;
  double frequency = 0;
};

// The host's transient loop: `steps` steps of CalCompo and CalOpera at t = k * h, each
// step's values gathered into `totals` and handed to row(t, values).
template <class Row>
void runTransient(SourceCircuit& circuit, const SimulationOptions& options, std::int64_t steps,
                  double loadShare, RunTotals& totals, ProgressBar& progress, Row&& row) {
  for (std::int64_t k = 0; k < steps; ++k) {
    progress.reached(k);
    const double t = static_cast<double>(k) * options.step;
    const StepValues values = circuit.step(t, options.step, options.samplingFactor);
    if (values.fault) {
      ++totals.faults;
    } else {
      totals.current.add(values.current);
      totals.currentTrace.add(t, values.current);
      if (options.load) totals.load.add(values.current * loadShare);
    }
    if (!values.callsAgree) ++totals.disagreements;
    if (!options.timeDomain) {
      totals.quadrature.add(values.quadrature);
      totals.quadratureTrace.add(t, values.quadrature);
      totals.frequency = values.frequency;
    }
    row(t, values);
  }
  progress.finish();
}

}  // namespace zorvanel::hosttool
