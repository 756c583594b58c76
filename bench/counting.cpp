/*
 * Holds the list of cases that registration fills and the counting run walks, and turns the dumps
 * of that run into instructions per call, keyed by case name.
 */
#include "counting.hpp"

#include <fstream>

namespace zorvanel::bench {

// Built on the first call; every caller shares this one list.
std::vector<CountedCase>& countedCases() {
  static std::vector<CountedCase> cases;
  return cases;
}

void registerSkipped(const std::string& name, const std::string& problem) {
  benchmark::RegisterBenchmark(name.c_str(), [problem](benchmark::State& state) {
    // Set before the loop, so the loop runs no iteration.
    state.SkipWithError(problem.c_str());
    for (auto _ : state) {
    }
  });
}

namespace {

constexpr std::string_view kTrigger = "desc: Trigger: Client Request: count ";

// One dump: the label "count <calls> <name>" and the total of its instructions.
void readDump(const std::filesystem::path& file, std::map<std::string, double>& counts) {
  std::ifstream in(file);
  std::string line, name;
  std::int64_t calls = 0;
  double total = -1;
  while (std::getline(in, line)) {
    if (line.starts_with(kTrigger)) {
      const std::string rest = line.substr(kTrigger.size());
      const std::size_t space = rest.find(' ');
      if (space == std::string::npos) return;
      calls = std::stoll(rest.substr(0, space));
      name = rest.substr(space + 1);
    } else if (line.starts_with("summary: ") || line.starts_with("totals: ")) {
      total = std::stod(line.substr(line.find(' ') + 1));
    }
  }
  // Without a label, a positive call count or a total (still -1), the dump adds nothing. "count
  // 20000 parts/lock_unlock" with a total of 3000000 gives 150.
  if (!name.empty() && calls > 0 && total >= 0) counts[name] = total / static_cast<double>(calls);
}

}  // namespace

std::map<std::string, double> readCounts(const std::filesystem::path& directory) {
  std::map<std::string, double> counts;
  std::error_code error;
  // With `error` passed, a directory that cannot be opened gives an empty map instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.is_regular_file() && entry.path().filename().string().starts_with("callgrind.out"))
      readDump(entry.path(), counts);
  return counts;
}

}  // namespace zorvanel::bench
