// zorvanel_bench: the evaluator and the CalCompo export against their limits, in one run,
// ending with the ratios the speed goals are stated in.
//
// Usage: zorvanel_bench [Google Benchmark flags]
// The module is loaded from ZORVANEL_MODULE_DIR, else from the build tree it was built in.
// By default each benchmark runs 9 repetitions of 0.1 s, interleaved at random with the
// others' so that a passing disturbance of the machine touches every figure alike; the
// summary takes the median. The caller's flags override these.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "benchmarks.hpp"
#include "summary.hpp"

int main(int argc, char** argv) {
  namespace bench = zorvanel::bench;

  // Defaults first, so that the caller's flags override them.
  std::vector<std::string> arguments{
      argc > 0 ? argv[0] : "zorvanel_bench", "--benchmark_repetitions=9",
      "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"};
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  int count = static_cast<int>(pointers.size());
  benchmark::Initialize(&count, pointers.data());
  if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) return 1;

  const char* directory = std::getenv("ZORVANEL_MODULE_DIR");
  const std::filesystem::path moduleDirectory =
      directory != nullptr && *directory != '\0' ? directory : ZORVANEL_BENCH_MODULE_DIR;

  bench::registerEvaluatorBenchmarks();
  bench::registerExportBenchmarks(moduleDirectory);
  bench::registerEditorBenchmarks();
  bench::registerHostToolBenchmarks(moduleDirectory);
  bench::registerSimulateCsvBenchmarks(moduleDirectory);

  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary(std::cout);
  benchmark::Shutdown();
  return 0;
}
