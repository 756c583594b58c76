// The parts of simulate a benchmark runs as the command does: the loop with its CSV, and
// the plot of the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "output_file.hpp"
#include "simulation.hpp"

namespace zorvanel::hosttool {

struct SimulateRequest {
  std::filesystem::path zonePath;
  SimulationOptions options;
  std::optional<std::filesystem::path> csvPath;
  std::optional<std::filesystem::path> pngPath;
  bool force = false;
  bool progress = false;           // --progress
  bool progressOnTerminal = true;  // a long run on a terminal shows one anyway
};

struct RunOutcome {
  std::int64_t steps = 0;
  double seconds = 0;
  double resistance = 0;
  StepValues last{};  // the values of the last step (phasor mode: the host's phasor)
};

// The loop of `steps` steps, each row into `csv` when there is one (written, not
// committed); the summary's figures and the plot's traces gathered into `totals`.
// `alongside` runs once the loop is done, while the CSV's last rows are still being
// written (the plot is drawn there).
RunOutcome simulate(const SimulateRequest& request, SourceCircuit& circuit, std::int64_t steps,
                    RunTotals& totals, OutputFile* csv,
                    const std::function<void(const RunOutcome&)>& alongside = {});

// The plot of the run into `png` (not committed).
void drawRunPlot(const SimulateRequest& request, const TZonePar& zone, RunTotals& totals,
                 const RunOutcome& run, OutputFile& png);

}  // namespace zorvanel::hosttool
