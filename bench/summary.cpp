/*
 * Gathers benchmark results while they run and afterwards turns them into a table of times and a
 * verdict per speed goal. ReportRuns files each run under its benchmark name, as a time or an
 * error, and passes a thinned selection on to the console. printSummary reads that state once the
 * runs are over, so it has to come last, and setCounts has to come before it for the counts to
 * show. The name is the only link between times, counts, errors and the goals table, so its
 * spelling must agree everywhere.
 */
#include "summary.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "benchmarks.hpp"
#include "waveforms.hpp"

namespace zorvanel::bench {
namespace {

// Both sides are full benchmark names, looked up by exact match. A name that was never reported
// does not stop the program; its goal is printed as NOT MEASURED.
struct Goal {
  const char* label;
  std::string numerator;
  std::string denominator;  // empty: the bound is on the numerator's time, in ns
  bool atMost;              // ratio <= bound, else ratio >= bound
  double bound;
};

// The prefix also decides the place in the summary, since printSummary groups names by it.
std::string evaluatorName(const char* waveform, const char* variant) {
  return std::string("evaluator/") + waveform + "/" + variant;
}
std::string exportName(const char* waveform, const char* variant) {
  return std::string("CalCompo/") + waveform + "/" + variant;
}

// The order here is the order printed. With atMost false a larger ratio is better: muparser at 100
// ns against 40 ns gives 2.5, which meets the bound of 2.0.
std::vector<Goal> goals() {
  return {
      {"(b) EquaCouElec / inline formula", evaluatorName("b_sine", kEvaluator),
       evaluatorName("b_sine", kInline), true, 1.5},
      {"(c) EquaCouElec / inline formula", evaluatorName("c_mixed30", kEvaluator),
       evaluatorName("c_mixed30", kInline), true, 1.5},
      {"(b) muparser / EquaCouElec", evaluatorName("b_sine", kMuparser),
       evaluatorName("b_sine", kEvaluator), false, 2.0},
      {"(c) muparser / EquaCouElec", evaluatorName("c_mixed30", kMuparser),
       evaluatorName("c_mixed30", kEvaluator), false, 2.0},
      {"(a) CalCompo / bound", exportName("a_triangle", kModule), exportName("a_triangle", kBound),
       true, 1.1},
      {"(b) CalCompo / bound", exportName("b_sine", kModule), exportName("b_sine", kBound), true,
       1.1},
      {"(c) CalCompo / bound", exportName("c_mixed30", kModule), exportName("c_mixed30", kBound),
       true, 1.1},
      {"(e) CalCompo / bound", exportName("e_sine_m4", kModule), exportName("e_sine_m4", kBound),
       true, 1.1},
      {"(d) CalCompo / (a) CalCompo", exportName("d_curve300", kModule),
       exportName("a_triangle", kModule), true, 2.0},
      {"(d) 100 points / 300 points", exportName("d_curve100", kModule),
       exportName("d_curve300", kModule), true, 1.5},
      {"(d) 30 points / 300 points", exportName("d_curve30", kModule),
       exportName("d_curve300", kModule), true, 1.5},
      {"(d) 7 points / 300 points", exportName("d_curve7", kModule),
       exportName("d_curve300", kModule), true, 1.5},
      {"(d) 2 points / 300 points", exportName("d_curve2", kModule),
       exportName("d_curve300", kModule), true, 1.5},
      {"editor redraw / bare loop", kEditorRedraw, kEditorBareLoop, true, 2.0},
      {"editor redraw (ns)", kEditorRedraw, "", true, 500000.0},
      // Fixed at one run of 10^6 steps per iteration: Google Benchmark names them so.
      {"simulate loop / CalCompo+CalOpera", std::string(kHostToolSimulate) + "/iterations:1",
       std::string(kHostToolCalls) + "/iterations:1", true, 1.2},
      // Wall-clock times: the CSV is formatted on other threads than the calls.
      {"simulate with CSV / bare calls", std::string(kSimulateCsv) + "/iterations:1/manual_time",
       std::string(kSimulateBareCalls) + "/iterations:1/manual_time", true, 1.3},
      {"simulate CSV+PNG / with CSV", std::string(kSimulateCsvPng) + "/iterations:1/manual_time",
       std::string(kSimulateCsv) + "/iterations:1/manual_time", true, 1.1},
  };
}

// Takes a copy because it sorts. The list must not be empty, or the even branch would read before
// its start; nanoseconds checks that first. For 4, 1, 3, 2 the middle index is 2 and the result (2
// + 3) / 2 = 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    const std::string name = run.run_name.str();
    // run_name carries no aggregate suffix, so a median row falls under the same name as its
    // repetitions. Failed benchmarks are listed too, so that the summary can say why they have no
    // time.
    if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    // Must be worked out before errors_ is written below, or no error would ever count as the
    // first. Later errors of the same name replace the stored message but are not shown on the
    // console again.
    const bool firstError = run.error_occurred && errors_.count(name) == 0;
    if (run.error_occurred) {
      errors_[name] = run.error_message;
    } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
      // "/wall" benchmarks run on several threads: their wall-clock time is what counts.
      const double seconds = name.find("/wall") != std::string::npos ? run.real_accumulated_time
                                                                     : run.cpu_accumulated_time;
      // Only plain iteration runs get here: an aggregate stored as well would count as an extra
      // repetition and shift the median.
      seconds_[name].push_back(seconds / static_cast<double>(run.iterations));
    }
    // With repetitions, the median and its spread say it all; the summary uses the median.
    const bool repeated = run.repetitions > 1;
    if ((!repeated && !run.error_occurred) || firstError ||
        (run.run_type == Run::RT_Aggregate &&
         (run.aggregate_name == "median" || run.aggregate_name == "cv")))
      shown.push_back(run);
  }
  benchmark::ConsoleReporter::ReportRuns(shown);
}

// One failed repetition is enough to withhold the time, even if others of the same name succeeded.
std::optional<double> SummaryReporter::nanoseconds(const std::string& name) const {
  const auto found = seconds_.find(name);
  if (found == seconds_.end() || found->second.empty() || errors_.count(name) != 0)
    return std::nullopt;
  return median(found->second) * 1e9;
}

// An error in the timed run hides the count as well, so a failed benchmark has neither figure.
std::optional<double> SummaryReporter::instructions(const std::string& name) const {
  const auto found = counts_.find(name);
  if (found == counts_.end() || errors_.count(name) != 0) return std::nullopt;
  return found->second;
}

namespace {

// The format must take exactly one double. A missing value becomes a dash, which keeps the columns
// in line.
std::string shownNumber(const std::optional<double>& value, const char* format) {
  char text[32] = "-";
  if (value) std::snprintf(text, sizeof text, format, *value);
  return text;
}

}  // namespace

void SummaryReporter::printSummary(std::ostream& out) const {
  char line[320];
  out << "\nSummary: CPU time per call, median of the repetitions; instructions per call "
         "(callgrind, one whole cycle of the case)\n";
  // The widths match the rows below: 11 digits and " ns" fill the 14 columns of the time heading.
  std::snprintf(line, sizeof line, "  %-44s %14s %14s\n", "", "time", "instructions");
  out << line;
  // Evaluator, then export, then its parts; by name within each.
  std::vector<std::string> names = order_;
  const auto group = [](const std::string& name) {
    return name.starts_with("evaluator/")  ? 0
           : name.starts_with("CalCompo/") ? 1
           : name.starts_with("editor/")   ? 2
                                           : 3;
  };
  // Comparing the group first and the name only within equal groups keeps this a strict ordering,
  // as std::sort requires.
  std::sort(names.begin(), names.end(), [&](const std::string& p, const std::string& q) {
    return group(p) != group(q) ? group(p) < group(q) : p < q;
  });
  for (const std::string& name : names) {
    if (const auto ns = nanoseconds(name)) {
      // The at() cannot throw here, because nanoseconds gives a value only for a name that has an
      // entry in seconds_.
      std::snprintf(line, sizeof line, "  %-44s %11.2f ns %14s  (%zu repetitions)\n", name.c_str(),
                    *ns, shownNumber(instructions(name), "%.1f").c_str(), seconds_.at(name).size());
    } else {
      const auto error = errors_.find(name);
      std::snprintf(line, sizeof line, "  %-44s   not measured: %s\n", name.c_str(),
                    error == errors_.end() ? "no run" : error->second.c_str());
    }
    out << line;
  }

  out << "\nRatios: of the times, and of the instruction counts where both sides have one; "
         "the verdict is on the counts, else on the times\n";
  std::snprintf(line, sizeof line, "  %-34s %12s %12s %8s %8s %8s  %s\n", "", "numerator",
                "denominat.", "time", "count", "goal", "");
  out << line;
  int missed = 0, unmeasured = 0;
  for (const Goal& goal : goals()) {
    const auto numerator = nanoseconds(goal.numerator);
    const bool absolute = goal.denominator.empty();
    // A goal without a denominator is divided by 1, so its ratio is simply the time in ns: a
    // redraw of 420000 ns is compared as 420000 <= 500000.
    const auto denominator = absolute ? std::optional<double>(1.0) : nanoseconds(goal.denominator);
    char bound[16];
    std::snprintf(bound, sizeof bound, absolute ? "%s %.0f" : "%s %.1f",
                  goal.atMost ? "<=" : ">=", goal.bound);
    // The test for zero protects the division below. Such goals are counted apart and are neither
    // met nor missed.
    if (!numerator || !denominator || *denominator <= 0.0) {
      ++unmeasured;
      std::snprintf(line, sizeof line, "  %-34s %12s %12s %8s %8s %8s  NOT MEASURED\n", goal.label,
                    shownNumber(numerator, "%.2f ns").c_str(),
                    shownNumber(denominator, "%.2f ns").c_str(), "-", "-", bound);
      out << line;
      continue;
    }
    const double timeRatio = *numerator / *denominator;
    std::optional<double> countRatio;
    if (!absolute) {
      // Both counts are needed, since a count cannot be set against a time. An absolute goal skips
      // this and is therefore judged on its time.
      const auto p = instructions(goal.numerator), q = instructions(goal.denominator);
      if (p && q && *q > 0.0) countRatio = *p / *q;
    }
    // The count ratio wins even where the time ratio disagrees: with times at 1.15 and counts at
    // 1.08, a bound of 1.1 is met and the verdict reads PASS without "(time)".
    const double judged = countRatio ? *countRatio : timeRatio;
    const bool met = goal.atMost ? judged <= goal.bound : judged >= goal.bound;
    if (!met) ++missed;
    const char* verdict =
        met ? (countRatio ? "PASS" : "PASS (time)") : (countRatio ? "MISS" : "MISS (time)");
    if (absolute)
      std::snprintf(line, sizeof line, "  %-34s %9.0f ns %12s %8s %8s %8s  %s\n", goal.label,
                    *numerator, "-", "-", "-", bound, verdict);
    else
      std::snprintf(line, sizeof line, "  %-34s %9.2f ns %9.2f ns %8.2f %8s %8s  %s\n", goal.label,
                    *numerator, *denominator, timeRatio, shownNumber(countRatio, "%.3f").c_str(),
                    bound, verdict);
    out << line;
  }
  // Each goal adds to at most one of the two counters, so the subtraction cannot go below zero.
  out << "\n  goals: " << goals().size() - missed - unmeasured << " met, " << missed << " missed, "
      << unmeasured
      << " not measured\n  waveforms at 1 ms per division, step h = 1 us, endless cycle:\n";
  for (const WaveformInfo& waveform : kWaveforms)
    out << "    (" << waveform.key[0] << ") " << waveform.key << ": " << waveform.description
        << "\n";
}

}  // namespace zorvanel::bench
