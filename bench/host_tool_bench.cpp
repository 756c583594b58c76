// zorvanel-host simulate as a host's transient loop: 10^6 steps of the tool's own loop
// (CalCompo and CalOpera, the statistics and the plot's traces, no CSV) against the same
// number of bare calls through the loaded module: CalCompo alone, and CalCompo with
// CalOpera, the two calls the loop makes at every step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "benchmarks.hpp"
#include "simulation.hpp"
#include "waveforms.hpp"

namespace zorvanel::bench {
namespace {

constexpr std::int64_t kSteps = 1'000'000;

struct ToolHost {
  explicit ToolHost(const std::filesystem::path& directory)
      : host(9, directory), zone(makeZone(Waveform::kTriangle)), circuit(host, zone, true, 9) {}
  testhost::HostSession host;
  TZonePar zone;
  hosttool::SourceCircuit circuit;
};

hosttool::SimulationOptions options() {
  hosttool::SimulationOptions o;
  o.step = kStep;
  o.tEnd = static_cast<double>(kSteps - 1) * kStep;
  return o;
}

}  // namespace

void registerHostToolBenchmarks(const std::filesystem::path& moduleDirectory) {
  std::shared_ptr<ToolHost> tool;
  std::string problem;
  try {
    tool = std::make_shared<ToolHost>(moduleDirectory);
  } catch (const std::exception& error) {
    problem = error.what();
  }
  const auto add = [&](const char* name, auto body) {
    auto* registered =
        benchmark::RegisterBenchmark(name, [tool, problem, body](benchmark::State& state) {
          if (!tool) {
            state.SkipWithError(problem.c_str());
            return;
          }
          for (auto _ : state) body(*tool);
        });
    registered->Iterations(1)->Unit(benchmark::kMillisecond);
  };
  add(kHostToolSimulate, [](ToolHost& host) {
    const hosttool::SimulationOptions o = options();
    hosttool::RunTotals totals(o.tEnd);
    hosttool::ProgressBar progress(kSteps, false);
    hosttool::runTransient(host.circuit, o, kSteps, 0, totals, progress,
                           [](double, const hosttool::StepValues& values) {
                             benchmark::DoNotOptimize(values.current);
                           });
  });
  add(kHostToolCalls, [](ToolHost& host) {
    for (std::int64_t k = 0; k < kSteps; ++k) {
      const hosttool::StepValues values =
          host.circuit.step(static_cast<double>(k) * kStep, kStep, 1);
      benchmark::DoNotOptimize(values.current);
    }
  });
  add(kHostToolCalCompo, [](ToolHost& host) {
    for (std::int64_t k = 0; k < kSteps; ++k)
      benchmark::DoNotOptimize(host.circuit.calCompo(static_cast<double>(k) * kStep, kStep, 1));
  });
}

}  // namespace zorvanel::bench
