// Prints the runs as Google Benchmark's console does, keeps their times, and afterwards
// prints the ratios the goals are about, computed from those measured times.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zorvanel::bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override;

  // Instructions per call by benchmark name (from callgrind): shown beside the times, and
  // a goal whose two sides both have a count is judged on the counts.
  void setCounts(std::map<std::string, double> counts) { counts_ = std::move(counts); }

  // The table of ns per call and the ratios with PASS or MISS per goal.
  void printSummary(std::ostream& out) const;

 private:
  // Median over the repetitions of the CPU time per iteration, in ns.
  [[nodiscard]] std::optional<double> nanoseconds(const std::string& name) const;

  std::map<std::string, std::vector<double>> seconds_;  // per iteration, one per repetition
  [[nodiscard]] std::optional<double> instructions(const std::string& name) const;

  std::map<std::string, std::string> errors_;
  std::map<std::string, double> counts_;
  std::vector<std::string> order_;  // every name reported, once
};

}  // namespace zorvanel::bench
