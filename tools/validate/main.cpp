// zorvanel-validate: proof for a host developer that a build of the module cannot take a
// host down. Every check runs in a process of its own with a time-out and a seed; the
// report lists each check, and every failure with the command that replays it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "child_process.hpp"
#include "validate_export_list.hpp"

namespace zorvanel::validate {
namespace {

// These codes are the protocol between the two roles of the program: runOne returns them in the
// child and validateMain reads them back from outcome.code, so they must stay distinct. A child
// that ends with kExitUsage is counted as failed.
constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitSkipped = 77;
constexpr int kExitUsage = 2;

constexpr const char* kHelp = R"(Usage: zorvanel-validate [options]

Runs every check against a build of the Zorvanel module, each in a process of its own,
and reports which passed and which failed; exits with 1 when any failed.

Options:
  --module PATH       the module to check (default: Zorvanel.so / Zorvanel.dll in
                      ZORVANEL_MODULE_DIR, else in the current directory)
  --bexlumar PATH     the number-text module a host would load beside it (default: the
                      Bexlumar module next to --module; checks that need it skip without)
  --exports FILE      the export list to hold the module to (default: the list built in)
  --check NAME        run only this check, or every check whose name starts with NAME
                      (e.g. "hostile." or "threads."); may be given several times
  --seed N            the seed of the random checks (default: a new one each run); every
                      failure prints the seed that replays it
  --iterations N      rounds of each random check (default 2000)
  --timeout SECONDS   time allowed to one check (default 120)
  --trace             describe each random round on standard error before its call, so
                      that a crash shows the round that caused it
  --list              list the checks and exit
  --help              show this text
)";

// The first word of a line is the name, and a second word that is exactly "planned" sets the flag:
// "Foo planned" gives {"Foo", true}, while "Foo" and "Foo later" both give {"Foo", false}. Further
// words are ignored.
std::vector<ExportName> readExportList(std::istream& in) {
  std::vector<ExportName> names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, mark;
    // Extraction fails on a blank line, and the short circuit then keeps name[0] from being looked
    // at. A line whose first word starts with # is dropped too.
    if (!(words >> name) || name[0] == '#') continue;
    words >> mark;
    names.push_back({name, mark == "planned"});
  }
  return names;
}

std::vector<ExportName> builtInExportList() {
  std::istringstream in{std::string(kBuiltInExportList)};
  return readExportList(in);
}

// The order of these calls is the order in which checks are listed and run. Parent and child both
// build the list here, which is why a name is enough to tell the child what to run.
std::vector<Check> allChecks() {
  std::vector<Check> checks;
  addSymbolChecks(checks);
  addHostileChecks(checks);
  addOutputChecks(checks);
  addThreadChecks(checks);
  addEditingChecks(checks);
  return checks;
}

// A pattern matches as a prefix: "threads." takes each name that begins so. compare stops at the
// end of the name, so a pattern longer than the name does not match.
bool selected(const Check& check, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return true;
  for (const std::string& pattern : patterns)
    if (check.name.compare(0, pattern.size(), pattern) == 0) return true;
  return false;
}

// Runs in the child. An exception derived from std::exception becomes one more recorded failure; a
// crash or a hang is not handled here but seen by the parent through ChildOutcome.
int runOne(const Check& check, const Options& options) {
  Context context(options);
  try {
    check.run(context);
  } catch (const std::exception& error) {
    context.fail(text("stopped by an exception: ", error.what()));
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Failures are looked at before the skip flag, so a check that failed once and also called skip
  // still reports kExitFailed.
  if (context.failures() > 0) return kExitFailed;
  return context.skipped() ? kExitSkipped : kExitPassed;
}

struct Arguments {
  Options options;
  std::vector<std::string> patterns;
  std::string exportFile;
  std::string runCheck;  // internal: the child's one check
  bool seedGiven = false;
  bool list = false;
  bool help = false;
  long timeoutSeconds = 120;
};

// A path as given; under Wine a POSIX path of the build tree is on drive Z:.
std::filesystem::path pathArgument(const char* value) {
#if defined(_WIN32)
  if (value[0] == '/') return std::filesystem::path(std::string("Z:") + value);
#endif
  return value;
}

bool parse(int argc, char** argv, Arguments& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Takes the next word and moves i past it, or gives null at the end of the command line. Each
    // branch compares the word first, so this runs only for the option that matched; on null the
    // chain falls through to the last branch, which reports the option as incomplete.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (word == "--help" || word == "-h") {
      out.help = true;
    } else if (word == "--trace") {
      out.options.trace = true;
    } else if (word == "--list") {
      out.list = true;
    } else if (word == "--module" && (v = value())) {
      out.options.module = pathArgument(v);
    } else if (word == "--bexlumar" && (v = value())) {
      out.options.bexlumar = pathArgument(v);
    } else if (word == "--exports" && (v = value())) {
      out.exportFile = pathArgument(v).string();
    } else if (word == "--check" && (v = value())) {
      out.patterns.emplace_back(v);
    } else if (word == "--seed" && (v = value())) {
      out.options.seed = std::strtoull(v, nullptr, 0);
      out.seedGiven = true;
    } else if (word == "--iterations" && (v = value())) {
      out.options.iterations = std::strtol(v, nullptr, 0);
    } else if (word == "--timeout" && (v = value())) {
      out.timeoutSeconds = std::strtol(v, nullptr, 0);
    } else if (word == "--run" && (v = value())) {
      out.runCheck = v;
    } else {
      std::cerr << "zorvanel-validate: unknown or incomplete option " << word << "\n";
      return false;
    }
  }
  return true;
}

int validateMain(int argc, char** argv) {
  Arguments arguments;
  if (!parse(argc, argv, arguments)) {
    std::cerr << kHelp;
    return kExitUsage;
  }
  if (arguments.help) {
    std::cout << kHelp;
    return kExitPassed;
  }
  Options& options = arguments.options;
  if (options.module.empty())
    options.module = testhost::moduleDirectory() / testhost::moduleFileName("Zorvanel");
  if (options.bexlumar.empty()) {
    const auto beside = options.module.parent_path() / testhost::moduleFileName("Bexlumar");
    if (std::filesystem::exists(beside)) options.bexlumar = beside;
  }
  if (arguments.exportFile.empty()) {
    options.exports = builtInExportList();
  } else {
    std::ifstream in(arguments.exportFile);
    if (!in) {
      std::cerr << "zorvanel-validate: cannot read " << arguments.exportFile << "\n";
      return kExitUsage;
    }
    options.exports = readExportList(in);
  }
  // Two 32-bit draws fill the low and the high half: 1 and 2 give 0x200000001. The children
  // started below are given --seed, so they do not draw one.
  if (!arguments.seedGiven)
    options.seed = std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32);

  const std::vector<Check> checks = allChecks();
  if (!arguments.runCheck.empty()) {
    // The name must match in full here, unlike the prefixes of --check, so one child runs one
    // check.
    for (const Check& check : checks)
      if (check.name == arguments.runCheck) return runOne(check, options);
    std::cerr << "zorvanel-validate: no check named " << arguments.runCheck << "\n";
    return kExitUsage;
  }
  if (arguments.list) {
    for (const Check& check : checks)
      if (selected(check, arguments.patterns))
        std::cout << check.name << "  " << check.what << "\n";
    return kExitPassed;
  }

  std::cout << "zorvanel-validate: " << options.module.string() << "\n"
            << "seed " << options.seed << ", " << options.iterations << " iterations, time-out "
            << arguments.timeoutSeconds << " s per check\n";
  std::cout.flush();
  int passed = 0, failed = 0, skipped = 0;
  std::vector<std::string> failures;
  for (const Check& check : checks) {
    if (!selected(check, arguments.patterns)) continue;
    // The child gets the resolved module path and the seed in use, so it neither looks for a
    // module nor picks a seed of its own.
    std::vector<std::string> childArguments{"--run",        check.name,
                                            "--module",     options.module.string(),
                                            "--seed",       std::to_string(options.seed),
                                            "--iterations", std::to_string(options.iterations)};
    if (!options.bexlumar.empty()) {
      childArguments.push_back("--bexlumar");
      childArguments.push_back(options.bexlumar.string());
    }
    if (options.trace) childArguments.push_back("--trace");
    if (!arguments.exportFile.empty()) {
      childArguments.push_back("--exports");
      childArguments.push_back(arguments.exportFile);
    }
    const auto started = std::chrono::steady_clock::now();
    const ChildOutcome outcome =
        runChild(ownProgram(), childArguments, std::chrono::seconds(arguments.timeoutSeconds));
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
    // An exit code counts only if the process started and ended by itself, so the three flags are
    // tested before it.
    if (outcome.started && !outcome.timedOut && !outcome.crashed && outcome.code == kExitPassed) {
      ++passed;
      std::cout << "pass  " << check.name << "  (" << milliseconds << " ms)\n";
    } else if (outcome.started && !outcome.timedOut && !outcome.crashed &&
               outcome.code == kExitSkipped) {
      ++skipped;
      std::cout << "skip  " << check.name << "\n";
    } else {
      // Everything else lands here: a child that did not start, timed out, crashed, or ended with
      // a code other than 0 and 77.
      ++failed;
      const std::string line =
          text(check.name, ": ", describe(outcome), ", seed ", options.seed,
               "; replay: zorvanel-validate --module ", options.module.string(), " --check ",
               check.name, " --seed ", options.seed, " --iterations ", options.iterations);
      failures.push_back(line);
      std::cout << "FAIL  " << line << "\n";
    }
    std::cout.flush();
  }
  std::cout << "\n"
            << passed + failed + skipped << " checks: " << passed << " passed, " << failed
            << " failed, " << skipped << " skipped (seed " << options.seed << ")\n";
  for (const std::string& line : failures) std::cout << "  failed: " << line << "\n";
  return failed == 0 ? kExitPassed : kExitFailed;
}

}  // namespace

// Records a failure without ending the check, so one run can report several; runOne turns the
// count into the exit code. The constant false lets a caller hand it on as its own result.
bool Context::fail(std::string_view what) {
  ++failures_;
  std::cerr << "  failure (seed " << options_.seed << "): " << what << "\n";
  std::cerr.flush();
  return false;
}

void Context::note(std::string_view what) {
  std::cerr << "  " << what << "\n";
}

// Only sets the flag and reports the reason; the check has to return by itself.
void Context::skip(std::string_view why) {
  skipped_ = true;
  std::cerr << "  skipped: " << why << "\n";
}

// api is built from module, so module has to be declared before it in the class: members are
// initialised in declaration order, not in the order written here.
LoadedZorvanel::LoadedZorvanel(const Options& options) : module(options.module), api(module) {}

}  // namespace zorvanel::validate

int main(int argc, char** argv) {
  try {
    return zorvanel::validate::validateMain(argc, argv);
  } catch (const std::exception& error) {
    // Catches what is thrown outside the try block of runOne. In a child the 1 equals kExitFailed,
    // so the parent counts that check as failed.
    std::cerr << "zorvanel-validate: " << error.what() << "\n";
    return 1;
  }
}
