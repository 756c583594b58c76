// Instruction counts per call from callgrind, beside the times: a count does not move with
// the load of the machine, so the goals are judged on it.
//
// tools/bench.sh first runs the program under callgrind with --zorvanel_count: every
// counted case runs one whole cycle of its calls (warmed up first, collection on only
// around them) and callgrind dumps the count with the case's name and number of calls.
// The timed run then reads those dumps (--zorvanel_counts=<dir>) and shows both.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zorvanel::bench {

struct CountedCase {
  std::string name;
  std::int64_t calls;                     // one whole cycle of the case
  std::function<void(std::int64_t)> run;  // makes that many calls
};

std::vector<CountedCase>& countedCases();

// Registers the Google Benchmark `name`, one call of `step` per iteration, and the same
// step for the count, `callsPerCount` calls of it. Each keeps its own copy of the step's
// state.
template <class Step>
benchmark::internal::Benchmark* registerCounted(const std::string& name, std::int64_t callsPerCount,
                                                Step step) {
  countedCases().push_back({name, callsPerCount, [step](std::int64_t calls) mutable {
                              for (std::int64_t i = 0; i < calls; ++i) step();
                            }});
  return benchmark::RegisterBenchmark(name.c_str(), [step](benchmark::State& state) mutable {
    for (auto _ : state) step();
  });
}

// A benchmark that reports `problem` instead of a time (and is not counted).
void registerSkipped(const std::string& name, const std::string& problem);

// Under callgrind: counts every case (matching `filter`, a substring; empty for all) and
// dumps its count. Returns false when the program does not run under callgrind.
bool countUnderCallgrind(const std::string& filter);

// Instructions per call by case name, from the dumps of a counting run in `directory`.
std::map<std::string, double> readCounts(const std::filesystem::path& directory);

}  // namespace zorvanel::bench
