// The validator's checks: each is a function run in a process of its own, with a seed
// that replays it exactly. A check reports what it found through its Context; it passes
// when it reported nothing, did not crash and ended within its time.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testhost/test_host.hpp"

namespace zorvanel::validate {

// One name of the module's export list; a planned one may be missing from the module.
struct ExportName {
  std::string name;
  bool planned = false;
};

// What the parent hands a check's process.
struct Options {
  std::filesystem::path module;    // Zorvanel.so / Zorvanel.dll
  std::filesystem::path bexlumar;  // the number-text module, or empty
  std::vector<ExportName> exports;
  std::uint64_t seed = 0;
  long iterations = 2000;  // rounds of the random checks
  bool trace = false;      // each random round described before its call (finds a crash)
};

// The module loaded as a host loads it, with its exports looked up by name.
struct LoadedZorvanel {
  explicit LoadedZorvanel(const Options& options);
  testhost::LoadedModule module;
  testhost::ZorvanelExports api;
};

class Context {
 public:
  explicit Context(const Options& options) : options_(options), random(options.seed) {}

  [[nodiscard]] const Options& options() const { return options_; }
  [[nodiscard]] std::uint64_t seed() const { return options_.seed; }

  // Records a failure (written to standard error at once, so that a later crash keeps
  // it) and returns false; the check goes on.
  bool fail(std::string_view what);
  bool expect(bool condition, std::string_view what) { return condition || fail(what); }
  // Reports that the check does not apply to this module (an export it needs is
  // missing); the check is counted as skipped unless it also failed.
  void skip(std::string_view why);
  // A figure for the report (cases run, calls made), written to standard error.
  void note(std::string_view what);

  [[nodiscard]] int failures() const { return failures_.load(); }
  [[nodiscard]] bool skipped() const { return skipped_; }

 private:
  const Options& options_;
  std::atomic<int> failures_{0};  // threads of a check may report
  bool skipped_ = false;

 public:
  std::mt19937_64 random;
};

struct Check {
  std::string name;  // "group.name"
  std::string what;  // one line for --list
  std::function<void(Context&)> run;
};

// Each file of checks adds its own.
void addSymbolChecks(std::vector<Check>& checks);
void addHostileChecks(std::vector<Check>& checks);
void addOutputChecks(std::vector<Check>& checks);
void addThreadChecks(std::vector<Check>& checks);
void addEditingChecks(std::vector<Check>& checks);

// Formats anything streamable, for failure texts.
template <class... Parts>
std::string text(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace zorvanel::validate
