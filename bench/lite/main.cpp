// zorvanel_bench_lite: the CalCompo benchmarks (export_bench.cpp, bound.cpp) timed by a
// small harness of our own, for the Win64 DLL under Wine, where Google Benchmark is not
// built, and with the same code for the Linux module beside it (tools/bench.sh runs both
// in turn and compares).
//
// Usage: zorvanel_bench_lite [rounds] [part of a case name]
//        zorvanel_bench_lite --count [part of a case name] [calls]   (Win64 only)
// Every round times each counted case once, in an order shuffled anew (fixed seed), each
// for about 20 ms of whole cycles of its calls; the figures are the medians over the
// rounds. Prints "time <name> <ns per call>" lines, or "skipped <name> <why>". With a
// name part, only the cases whose names hold it are timed (to profile one case alone).
// --count counts the instructions of `calls` calls (default 1000) of each case by single
// steps instead, after a whole cycle of warm-up, and prints "count <name> <instructions
// per call>"; with ZORVANEL_BENCH_LITE_PROFILE=<dir> it also writes, per case, every
// executed address with its count (hexadecimal address, count; one per line).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../benchmarks.hpp"
#include "../counting.hpp"
#include "platform/platform.hpp"
#include "step_count.hpp"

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

// The --count mode; see the usage above. The counted calls are stretches of ten spread
// evenly over one whole cycle, so that every segment and column of the pass is among them.
int countCases(const std::vector<zorvanel::bench::CountedCase>& cases, std::int64_t calls) {
  namespace lite = zorvanel::bench::lite;
  const char* profileDirectory = std::getenv("ZORVANEL_BENCH_LITE_PROFILE");
  const bool profile = profileDirectory != nullptr && *profileDirectory != '\0';
  constexpr std::int64_t kStretch = 10;
  for (const zorvanel::bench::CountedCase& c : cases) {
    // At least one stretch, and never more than the cycle holds (a cycle shorter than one
    // stretch is counted as one stretch, with no gap).
    const std::int64_t stretches = std::clamp<std::int64_t>(
        calls / kStretch, 1, std::max<std::int64_t>(1, c.calls / kStretch));
    const std::int64_t gap = std::max<std::int64_t>(0, c.calls / stretches - kStretch);
    lite::StepCount total;
    for (std::int64_t i = 0; i < stretches; ++i) {
      const lite::StepCount counted = lite::countSteps([&] { c.run(kStretch); }, profile);
      total.instructions += counted.instructions;
      for (const auto& [address, count] : counted.byAddress) total.byAddress[address] += count;
      c.run(gap);
    }
    const auto counted = static_cast<double>(stretches * kStretch);
    std::cout << "count " << c.name << " " << static_cast<double>(total.instructions) / counted
              << "\n";
    if (!profile) continue;
    std::string file = c.name;
    std::replace(file.begin(), file.end(), '/', '_');
    std::ofstream out(std::filesystem::path(profileDirectory) / (file + ".steps"));
    for (const auto& [address, count] : total.byAddress)
      out << std::hex << address << std::dec << " " << count << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  namespace bench = zorvanel::bench;
  // The bound and the floors take this program's own copy of the library's lock.
  zorvanel::platform::onModuleLoad();
  const bool countMode = argc > 1 && std::string(argv[1]) == "--count";
  if (countMode && !bench::lite::canCountSteps()) {
    std::cerr << "--count: single steps are counted on Win64 only (callgrind counts on Linux)\n";
    return 2;
  }
  const int rounds = argc > 1 && !countMode ? std::max(1, std::atoi(argv[1])) : 9;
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

  const std::string namePart = argc > 2 ? argv[2] : "";
  std::vector<bench::CountedCase> cases;
  for (const bench::CountedCase& c : bench::countedCases())
    if (c.name.find(namePart) != std::string::npos) cases.push_back(c);
  for (const bench::CountedCase& c : cases) c.run(c.calls);  // warm-up
  if (countMode) return countCases(cases, argc > 3 ? std::atoll(argv[3]) : 1000);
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
