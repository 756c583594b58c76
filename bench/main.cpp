// zorvanel_bench: the evaluator and the CalCompo export against their limits, in one run,
// ending with the ratios the speed goals are stated in.
//
// Usage: zorvanel_bench [--zorvanel_counts=<dir>] [Google Benchmark flags]
//        valgrind --tool=callgrind --collect-atstart=no zorvanel_bench --zorvanel_count[=<part>]
//        (tools/bench.sh runs both)
// The module is loaded from ZORVANEL_MODULE_DIR, else from the build tree it was built in.
// By default each benchmark runs 9 repetitions of 0.1 s, interleaved at random with the
// others' so that a passing disturbance of the machine touches every figure alike; the
// summary takes the median. The caller's flags override these.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks.hpp"
#include "counting.hpp"
#include "summary.hpp"

int main(int argc, char** argv) {
  namespace bench = zorvanel::bench;

  // Defaults first, so that the caller's flags override them.
  std::vector<std::string> arguments{
      argc > 0 ? argv[0] : "zorvanel_bench", "--benchmark_repetitions=9",
      "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"};
  // Our own flags: --zorvanel_count[=<name part>] counts under callgrind instead of timing;
  // --zorvanel_counts=<dir> shows the counts of such a run beside the times.
  std::optional<std::string> countFilter;
  std::string countsDirectory;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--zorvanel_count")
      countFilter = "";
    else if (argument.starts_with("--zorvanel_count="))
      countFilter = argument.substr(std::string("--zorvanel_count=").size());
    else if (argument.starts_with("--zorvanel_counts="))
      countsDirectory = argument.substr(std::string("--zorvanel_counts=").size());
    else
      arguments.push_back(argument);
  }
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

  if (countFilter) {
    if (bench::countUnderCallgrind(*countFilter)) return 0;
    std::cerr << "--zorvanel_count: run the program under valgrind --tool=callgrind "
                 "--collect-atstart=no (tools/bench.sh does)\n";
    return 1;
  }

  bench::SummaryReporter reporter;
  if (!countsDirectory.empty()) reporter.setCounts(bench::readCounts(countsDirectory));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary(std::cout);
  benchmark::Shutdown();
  return 0;
}
