// zorvanel-host simulate whole, as the command runs it: 10^6 steps of the loop with every
// row into the CSV (formatted, buffered and written; to /dev/null, so that the disk's own
// speed stays out of it), then the same with the PNG plot drawn too, against the bare
// CalCompo + CalOpera calls of the same steps. The CSV's formatting runs on other threads
// than the calls, so these three are timed by the wall clock, not the thread's CPU time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "benchmarks.hpp"
#include "output_file.hpp"
#include "simulate_command.hpp"
#include "simulation.hpp"
#include "waveforms.hpp"

namespace zorvanel::bench {
namespace {

constexpr std::int64_t kSteps = 1'000'000;
// Where the output goes: written as any device is, with no temporary file.
constexpr const char* kSink = "/dev/null";

struct SimulatedSource {
  explicit SimulatedSource(const std::filesystem::path& directory)
      : host(9, directory), zone(makeZone(Waveform::kTriangle)), circuit(host, zone, true, 9) {}
  testhost::HostSession host;
  TZonePar zone;
  hosttool::SourceCircuit circuit;
};

hosttool::SimulateRequest request(bool png) {
  hosttool::SimulateRequest r;
  r.options.step = kStep;
  r.options.tEnd = static_cast<double>(kSteps - 1) * kStep;
  r.csvPath = kSink;
  if (png) r.pngPath = kSink;
  r.progressOnTerminal = false;
  return r;
}

void simulateWhole(SimulatedSource& source, bool png) {
  const hosttool::SimulateRequest r = request(png);
  hosttool::RunTotals totals(r.options.tEnd);
  hosttool::OutputFile csv(kSink);
  hosttool::OutputFile plot(kSink);
  // As the command runs it: the plot drawn while the CSV's last rows are written.
  (void)hosttool::simulate(r, source.circuit, kSteps, totals, &csv,
                           [&](const hosttool::RunOutcome& run) {
                             if (png) hosttool::drawRunPlot(r, source.zone, totals, run, plot);
                           });
  csv.commit();
  plot.commit();
}

}  // namespace

void registerSimulateCsvBenchmarks(const std::filesystem::path& moduleDirectory) {
  std::shared_ptr<SimulatedSource> source;
  std::string problem;
  try {
    source = std::make_shared<SimulatedSource>(moduleDirectory);
  } catch (const std::exception& error) {
    problem = error.what();
  }
  const auto add = [&](const char* name, auto body) {
    benchmark::RegisterBenchmark(
        name,
        [source, problem, body](benchmark::State& state) {
          if (!source) {
            state.SkipWithError(problem.c_str());
            return;
          }
          for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            body(*source);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
          }
        })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  };
  add(kSimulateCsv, [](SimulatedSource& s) { simulateWhole(s, false); });
  add(kSimulateCsvPng, [](SimulatedSource& s) { simulateWhole(s, true); });
  add(kSimulateBareCalls, [](SimulatedSource& s) {
    for (std::int64_t k = 0; k < kSteps; ++k) {
      const hosttool::StepValues values = s.circuit.step(static_cast<double>(k) * kStep, kStep, 1);
      benchmark::DoNotOptimize(values.current);
    }
  });
}

}  // namespace zorvanel::bench
