// Prints the runs as Google Benchmark's console does, keeps their times, and afterwards
// prints the ratios the goals are about, computed from those measured times.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zorvanel::bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override;

  // The table of ns per call and the ratios with PASS or MISS per goal.
  void printSummary(std::ostream& out) const;

 private:
  // Median over the repetitions of the CPU time per iteration, in ns.
  [[nodiscard]] std::optional<double> nanoseconds(const std::string& name) const;

  std::map<std::string, std::vector<double>> seconds_;  // per iteration, one per repetition
  std::map<std::string, std::string> errors_;
  std::vector<std::string> order_;  // every name reported, once
};

}  // namespace zorvanel::bench
