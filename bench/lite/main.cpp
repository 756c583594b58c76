// zorvanel_bench_lite: the CalCompo benchmarks (export_bench.cpp, bound.cpp) timed by a
// small harness of our own, for the Win64 DLL under Wine, where Google Benchmark is not
// built, and with the same code for the Linux module beside it (tools/bench.sh runs both
// in turn and compares).
//
// Usage: zorvanel_bench_lite [rounds]
// Every round times each counted case once, in an order shuffled anew (fixed seed), each
// for about 20 ms of whole cycles of its calls; the figures are the medians over the
// rounds. Prints "time <name> <ns per call>" lines, or "skipped <name> <why>".
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../benchmarks.hpp"
#include "../counting.hpp"
#include "platform/platform.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Nanoseconds per call over whole cycles of the case, at least `budget` long.
double timeCase(const zorvanel::bench::CountedCase& c, Clock::duration budget) {
  std::int64_t calls = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  while (now - start < budget) {
    c.run(c.calls);
    calls += c.calls;
    now = Clock::now();
  }
  return std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv) {
  namespace bench = zorvanel::bench;
  // The bound and the floors take this program's own copy of the library's lock.
  zorvanel::platform::onModuleLoad();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const char* directory = std::getenv("ZORVANEL_MODULE_DIR");
  const std::filesystem::path moduleDirectory =
      directory != nullptr && *directory != '\0' ? directory : ZORVANEL_BENCH_MODULE_DIR;
  bench::registerExportBenchmarks(moduleDirectory);

  std::vector<std::string> counted;
  for (const bench::CountedCase& c : bench::countedCases()) counted.push_back(c.name);
  for (benchmark::internal::Benchmark& registered : benchmark::internal::registered()) {
    if (std::find(counted.begin(), counted.end(), registered.name()) != counted.end()) continue;
    benchmark::State state(0);
    registered.run(state);
    if (!state.error().empty())
      std::cout << "skipped " << registered.name() << " " << state.error() << "\n";
  }

  auto& cases = bench::countedCases();
  for (const bench::CountedCase& c : cases) c.run(c.calls);  // warm-up
  std::vector<std::size_t> order(cases.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 shuffle(20261225);
  std::map<std::string, std::vector<double>> times;
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const std::size_t i : order)
      times[cases[i].name].push_back(timeCase(cases[i], std::chrono::milliseconds(20)));
  }
  for (const bench::CountedCase& c : cases)
    std::cout << "time " << c.name << " " << median(times[c.name]) << "\n";
  return 0;
}
