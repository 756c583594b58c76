// The host's transient loop for one current source: the circuit records set up by
// InitParCompo, then CalCompo and CalOpera at every time step, with what the summary and
// the plot need gathered on the way. The CSV writer and the benchmark share this loop.
#pragma once

#include <algorithm>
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

  // Inline in every loop that calls it (the tool's has several): out of line, its values
  // would come back through memory.
  [[gnu::always_inline]] StepValues step(double t, double h, std::int32_t m) {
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
    addSquare(value);
    include(value, value);
  }
  // A value whose extremes are gathered elsewhere and brought in with include().
  void addSquare(double value) {
    squares_ += value * value;
    ++count_;
  }
  // The extremes of later values, in their order: the same as each added on its own.
  void include(double low, double high) {
    min_ = low < min_ ? low : min_;
    max_ = high > max_ ? high : max_;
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
  // The values of a run of steps that all fall in one column, gathered apart from it.
  struct Stretch {
    double first = 0, last = 0;
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool used = false;
    void begin(double value) {
      first = value;
      used = true;
    }
    void add(double value) {
      last = value;
      min = value < min ? value : min;
      max = value > max ? value : max;
    }
  };
  PlotTrace(std::size_t columns, double tEnd)
      : columns_(columns), scale_(static_cast<double>(columns) / tEnd) {}

  [[nodiscard]] std::size_t columnOf(double t) const noexcept {
    const auto index = static_cast<std::size_t>(t * scale_);
    return index < columns_.size() ? index : columns_.size() - 1;
  }
  // The first k in (from, end] whose time k * step is past column `column` (end if none).
  // Column numbers grow with the time, so a bisection finds it.
  [[nodiscard]] std::int64_t columnEnd(std::size_t column, std::int64_t from, std::int64_t end,
                                       double step) const noexcept {
    std::int64_t low = from + 1, high = end;
    while (low < high) {
      const std::int64_t middle = low + (high - low) / 2;
      if (columnOf(static_cast<double>(middle) * step) > column)
        high = middle;
      else
        low = middle + 1;
    }
    return low;
  }

  void add(double t, double value) {
    Column& column = columns_[columnOf(t)];
    if (!column.used) {
      column = {value, value, value, value, true};
      return;
    }
    column.last = value;
    column.min = value < column.min ? value : column.min;
    column.max = value > column.max ? value : column.max;
  }
  // A stretch's values into `column`, after those it holds: the same as each added.
  void merge(std::size_t column, const Stretch& stretch) {
    if (!stretch.used) return;
    Column& c = columns_[column];
    if (!c.used) {
      c = {stretch.first, stretch.last, stretch.min, stretch.max, true};
      return;
    }
    c.last = stretch.last;
    c.min = stretch.min < c.min ? stretch.min : c.min;
    c.max = stretch.max > c.max ? stretch.max : c.max;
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
  // The next step at which the bar is redrawn.
  [[nodiscard]] std::int64_t next() const noexcept { return next_; }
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

namespace detail {

// The steps [k, end) of the loop, all in one plot column: only what must be done at every
// step is done here (the calls, the squares, the column's extremes, the row); the column's
// place, the run's extremes and the frequency once for the stretch. Phasor and Load are the run's
// mode and whether it has a load.
template <bool Phasor, bool Load, class Row>
StepValues runStretch(SourceCircuit& circuit, const SimulationOptions& options, std::int64_t k,
                      std::int64_t end, double loadShare, RunTotals& totals, Row& row) {
  const double h = options.step;
  const std::int32_t m = options.samplingFactor;
  PlotTrace::Stretch current, quadrature;
  StepValues values{};
  for (; k < end; ++k) {
    const double t = static_cast<double>(k) * h;
    values = circuit.step(t, h, m);
    if (values.fault) {
      ++totals.faults;
    } else {
      if (!current.used) current.begin(values.current);
      current.add(values.current);
      totals.current.addSquare(values.current);
      if constexpr (Load) totals.load.add(values.current * loadShare);
    }
    if (!values.callsAgree) ++totals.disagreements;
    if constexpr (Phasor) {
      if (!quadrature.used) quadrature.begin(values.quadrature);
      quadrature.add(values.quadrature);
      totals.quadrature.addSquare(values.quadrature);
    }
    row(t, values);
  }
  if (current.used) totals.current.include(current.min, current.max);
  if constexpr (Phasor) {
    if (quadrature.used) totals.quadrature.include(quadrature.min, quadrature.max);
  }
  const std::size_t column = totals.currentTrace.columnOf(static_cast<double>(end - 1) * h);
  totals.currentTrace.merge(column, current);
  if constexpr (Phasor) {
    totals.quadratureTrace.merge(column, quadrature);
    totals.frequency = values.frequency;
  }
  return values;
}

template <bool Phasor, bool Load, class Row>
StepValues runStretches(SourceCircuit& circuit, const SimulationOptions& options,
                        std::int64_t steps, double loadShare, RunTotals& totals,
                        ProgressBar& progress, Row& row) {
  StepValues last{};
  const PlotTrace& trace = totals.currentTrace;
  for (std::int64_t k = 0; k < steps;) {
    progress.reached(k);
    const std::size_t column = trace.columnOf(static_cast<double>(k) * options.step);
    std::int64_t end = trace.columnEnd(column, k, steps, options.step);
    end = std::min(end, std::max(progress.next(), k + 1));
    last = runStretch<Phasor, Load>(circuit, options, k, end, loadShare, totals, row);
    k = end;
  }
  return last;
}

}  // namespace detail

// The host's transient loop: `steps` steps of CalCompo and CalOpera at t = k * h, each
// step's values gathered into `totals` and handed to row(t, values). Returns the last
// step's values (all zero when there is none).
template <class Row>
StepValues runTransient(SourceCircuit& circuit, const SimulationOptions& options,
                        std::int64_t steps, double loadShare, RunTotals& totals,
                        ProgressBar& progress, Row&& row) {
  StepValues last{};
  const bool load = options.load.has_value();
  if (options.timeDomain)
    last = load ? detail::runStretches<false, true>(circuit, options, steps, loadShare, totals,
                                                    progress, row)
                : detail::runStretches<false, false>(circuit, options, steps, loadShare, totals,
                                                     progress, row);
  else
    last = load ? detail::runStretches<true, true>(circuit, options, steps, loadShare, totals,
                                                   progress, row)
                : detail::runStretches<true, false>(circuit, options, steps, loadShare, totals,
                                                    progress, row);
  progress.finish();
  return last;
}

}  // namespace zorvanel::hosttool
