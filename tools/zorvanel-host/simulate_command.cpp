// simulate: a host's transient loop over one stored source, into a CSV file, a plot or both.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include "arguments.hpp"
#include "commands.hpp"
#include "output_file.hpp"
#include "plot.hpp"
#include "simulate_command.hpp"
#include "simulation.hpp"
#include "simulation_csv.hpp"
#include "tool_error.hpp"
#include "waveform/scales.hpp"
#include "zone_file.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zorvanel::hosttool {

namespace {

// A CSV past this size is written only when asked for with --force.
constexpr std::uint64_t kLargeCsvBytes = std::uint64_t{1} << 30;

// Six significant digits, with an exponent where %g picks one: 0.000012 becomes 1.2e-05.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Decimal units to one place: dividing by a tenth of the unit before rounding keeps that digit, so
// 1,234,567,890 gives 12 tenths, "1.2 GB". Anything under a megabyte is given in kB, even a few
// bytes.
std::string byteSize(std::uint64_t bytes) {
  const auto value = static_cast<double>(bytes);
  if (value >= 1e9) return number(std::round(value / 1e8) / 10) + " GB";
  if (value >= 1e6) return number(std::round(value / 1e5) / 10) + " MB";
  return number(std::round(value / 1e2) / 10) + " kB";
}

// Asks about standard error, not standard output, so redirecting the results does not change the
// answer.
bool stderrIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

// The command line, checked before any file is read or any module loaded.
std::optional<SimulateRequest> parseRequest(int argc, char** argv) {
  // The flag beside each name tells the options that carry a value from the bare switches.
  const Arguments arguments("simulate", argc, argv, 2,
                            {{"t-end", true},
                             {"step", true},
                             {"m", true},
                             {"mode", true},
                             {"load", true},
                             {"csv", true},
                             {"png", true},
                             {"lang", true},
                             {"force", false},
                             {"progress", false},
                             {"help", false}});
  // Tested before the required arguments, so that --help works alone. The empty result tells
  // runSimulate to print the help and exit with success.
  if (arguments.has("help")) return std::nullopt;
  arguments.expectPositional(1, "a zone file: zorvanel-host simulate ZONE --t-end T ...");
  SimulateRequest request;
  request.zonePath = pathFromArgument(arguments.positional()[0]);
  SimulationOptions& options = request.options;
  options.timeDomain = arguments.timeDomainMode();
  options.language = arguments.language();
  // Both presence checks must come before the dereferences below, which need a value to be there.
  if (!arguments.has("t-end")) throw ToolError(kExitUsage, "simulate needs --t-end");
  if (!arguments.has("step")) throw ToolError(kExitUsage, "simulate needs --step");
  options.tEnd = *arguments.positiveNumber("t-end", "s");
  options.step = *arguments.positiveNumber("step", "s");
  // Without --m the factor is 1; the upper limit keeps the narrowing to 32 bits exact.
  options.samplingFactor =
      static_cast<std::int32_t>(arguments.wholeNumber("m", 1, 1'000'000).value_or(1));
  // Stays empty without --load; simulate() then takes the load's share of the current as 0 and the
  // summary leaves out its line.
  options.load = arguments.positiveNumber("load", "ohm");
  if (arguments.has("csv")) request.csvPath = arguments.requiredPath("csv");
  if (arguments.has("png")) request.pngPath = arguments.requiredPath("png");
  if (!request.csvPath && !request.pngPath)
    throw ToolError(kExitUsage, "simulate needs --csv FILE, --png FILE or both");
  // Each file is renamed over its target on commit, so with one shared name the plot, committed
  // last, would replace the CSV.
  if (request.csvPath && request.pngPath && *request.csvPath == *request.pngPath)
    throw ToolError(kExitUsage,
                    "--csv and --png name the same file " + displayName(*request.csvPath));
  if (request.pngPath && isStandardOutput(*request.pngPath) && request.csvPath &&
      isStandardOutput(*request.csvPath))
    throw ToolError(kExitUsage, "--csv - and --png - would mix on standard output");
  // A build without plots refuses a run that would write nothing, but still does one that also has
  // a CSV. Clearing pngPath makes the rest of the command, the summary included, treat the plot as
  // never asked for.
  if (request.pngPath && !plotAvailable()) {
    if (!request.csvPath)
      throw ToolError(kExitUsage,
                      "this build draws no plot (no Cairo for mingw-w64): --png alone "
                      "has nothing to write");
    std::fprintf(stderr,
                 "zorvanel-host: this build draws no plot (no Cairo for mingw-w64): %s is "
                 "not written\n",
                 displayName(*request.pngPath).c_str());
    request.pngPath.reset();
  }
  request.force = arguments.has("force");
  request.progress = arguments.has("progress");
  return request;
}

// A CSV larger than anyone asks for by accident, or than the disk holds, needs --force.
void checkCsvSize(const SimulateRequest& request, std::int64_t steps) {
  // Standard output has no folder whose free space could be measured, and a reader there may take
  // any amount.
  if (!request.csvPath || request.force || isStandardOutput(*request.csvPath)) return;
  // An estimate from the options and the step count alone, so a run that is too large is stopped
  // before it starts.
  const std::uint64_t bytes = simulationCsvBytes(request.options, steps);
  const std::string run = std::to_string(steps) + " steps";
  if (bytes > kLargeCsvBytes)
    throw ToolError(kExitUsage, "the CSV of " + run + " would take about " + byteSize(bytes) +
                                    ": add --force to write it, or take a larger --step");
  // Made absolute first: a bare name such as out.csv has an empty parent path, which cannot be
  // asked for its free space.
  std::filesystem::path folder = std::filesystem::absolute(*request.csvPath).parent_path();
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(folder, error);
  // When the free space cannot be found out, the error is passed over and the run goes on; only a
  // known shortage stops it.
  if (!error && bytes > space.available)
    throw ToolError(kExitOutput, "the CSV of " + run + " would take about " + byteSize(bytes) +
                                     " and " + displayName(folder) + " has " +
                                     byteSize(space.available) +
                                     " free: add --force to try all the same");
}

// The sinusoid the host's phasor stands for, i(t) = A sin(2 pi f t + phi), thinned to the
// plot's columns: sampled within each column, its peaks kept where a column holds one.
PlotTrace sinusoidTrace(double amplitude, double phase, double frequency, double tEnd) {
  PlotTrace trace(kPlotColumns, tEnd);
  const double column = tEnd / static_cast<double>(kPlotColumns);
  // While a column is shorter than half a period, samples lie less than 1/64 period apart. The
  // nearest one is then within 1/128 period of a peak and reads at least cos(2 pi / 128), about
  // 0.9988, of the amplitude.
  constexpr int kSamples = 32;
  const double omega = 2 * std::numbers::pi * frequency;
  for (std::size_t i = 0; i < kPlotColumns; ++i) {
    const double start = static_cast<double>(i) * column;
    for (int s = 0; s < kSamples; ++s) {
      const double t = start + column * s / kSamples;
      trace.add(t, amplitude * std::sin(omega * t + phase));
    }
    if (frequency * column >= 0.5) {  // a column of half a period or more holds both peaks
      trace.add(start, amplitude);
      trace.add(start, -amplitude);
    }
  }
  return trace;
}

// The request holds plain pointers to its traces. Owning the sinusoid through a unique_ptr keeps
// its address the same when this struct is moved, and the struct must live until the plot is
// drawn.
struct Plotted {
  PlotRequest request;
  std::unique_ptr<PlotTrace> sinusoid;  // phasor mode: the trace the request points to
};

// Time-domain mode draws the trace gathered in `totals` during the run, so `totals` must outlive
// the result. Phasor mode has no waveform to gather and builds one from the last step's two
// components.
Plotted plotOf(const SimulateRequest& request, const TZonePar& zone, RunTotals& totals,
               const StepValues& lastStep) {
  Plotted plotted;
  PlotRequest& plot = plotted.request;
  const SimulationOptions& options = request.options;
  plot.title = "Current of the source in " + displayName(request.zonePath.filename());
  plot.tEnd = options.tEnd;
  double period = 0;
  std::string word;
  if (options.timeDomain) {
    plot.series.push_back({"current", &totals.currentTrace});
    // A pass is ten divisions of the zone's time scale, the same length printSummary reports.
    period = 10 * waveform::timeScaleSeconds(zone.Dfnc[ZV_DFNC_TIME_SCALE]);
    word = "pass";
  } else {
    const double inPhase = lastStep.current;
    const double quadrature = lastStep.quadrature;
    // A sin(wt + phi) splits into A cos(phi) in phase and A sin(phi) in quadrature; this goes back
    // the other way. In phase 3 and quadrature 4 give A = 5 and phi = 0.927 rad. Two zeros give a
    // flat line, not an error.
    const double amplitude = std::hypot(inPhase, quadrature);
    const double phase = std::atan2(quadrature, inPhase);
    plotted.sinusoid = std::make_unique<PlotTrace>(
        sinusoidTrace(amplitude, phase, totals.frequency, options.tEnd));
    plot.series.push_back({"i(t) = A sin(\u03c9t + \u03c6), A = " + number(amplitude) +
                               " A, \u03c6 = " + number(phase) + " rad: in phase " +
                               number(inPhase) + " A, quadrature " + number(quadrature) + " A",
                           plotted.sinusoid.get()});
    // A single series normally gets no legend, but here its name carries the formula and the
    // figures.
    plot.legendAlways = true;
    // A frequency of 0 leaves the period at 0, which avoids the division and makes the loop below
    // add no marks.
    period = totals.frequency > 0 ? 1 / totals.frequency : 0;
    word = "period";
  }
  const bool endless = zone.Dfnc[ZV_DFNC_CYCLE] == 1 || !options.timeDomain;
  // With a period of 0.02 s and an end at 0.05 s, marks fall at 0, 0.02 and 0.04. The loop stops
  // after 41: drawMarks draws none once there are more than 40, so a long run need not build
  // thousands of labels.
  for (int i = 0; period > 0 && i * period < options.tEnd && i <= 40; ++i) {
    // A waveform played once gets its first pass and one mark where it ends; later passes do not
    // exist.
    if (i == 1 && !endless) {
      plot.marks.push_back({period, "played once: 0 from here"});
      break;
    }
    plot.marks.push_back({i * period, word + " " + std::to_string(i + 1)});
  }
  return plotted;
}

// The loop itself, each row into the CSV when there is one.
}  // namespace

// Runs the loop and feeds three consumers: `totals`, the CSV when there is a file, and `alongside`
// once the loop is over. It commits nothing, which is left to the caller.
RunOutcome simulate(const SimulateRequest& request, SourceCircuit& circuit, std::int64_t steps,
                    RunTotals& totals, OutputFile* csvFile,
                    const std::function<void(const RunOutcome&)>& alongside) {
  const SimulationOptions& options = request.options;
  RunOutcome outcome;
  outcome.steps = steps;
  // Also sets the current divider below: 90 ohm inside with a load of 10 ohm sends 90 / (90 + 10)
  // = 0.9 of the current through the load.
  outcome.resistance = circuit.internalResistance();
  // The share of the source current that flows through the load.
  const double loadShare =
      options.load ? outcome.resistance / (outcome.resistance + *options.load) : 0;
  // The bar shows when asked for, or by itself if the request allows it, the run has at least
  // 200,000 steps and standard error is a terminal.
  ProgressBar progress(steps, request.progress || (request.progressOnTerminal && steps >= 200'000 &&
                                                   stderrIsTerminal()));
  // Two threads of a child process format while this one calls, when the machine has
  // them to spare.
  const bool spare = std::thread::hardware_concurrency() >= 3;
  // Stays empty without a CSV file, so a run for the plot alone formats no rows.
  std::optional<SimulationCsv> csv;
  if (csvFile != nullptr)
    csv.emplace(*csvFile, options, loadShare,
                spare ? CsvFormatting::ChildProcess : CsvFormatting::Inline, 2);
  const auto started = std::chrono::steady_clock::now();
  outcome.last = runTransient(circuit, options, steps, loadShare, totals, progress,
                              [&](double, const StepValues& values) {
                                if (csv) csv->add(values);
                              });
  // Input ends before `alongside` and finish() comes after it, so the plot can be drawn while rows
  // are still being formatted in the child process.
  if (csv) csv->endInput();
  using Clock = std::chrono::steady_clock;
  const auto looped = Clock::now();
  // The outcome passed here has its steps, resistance and last values, but `seconds` is set only
  // further down.
  if (alongside) alongside(outcome);
  // A second start for the clock: a loop of 3 s, a plot of 0.5 s and a CSV end of 0.2 s count as
  // 3.2 s.
  const auto waiting = Clock::now();
  if (csv) csv->finish();
  // The run's own time: the loop and the CSV's end, not what ran alongside.
  outcome.seconds = std::chrono::duration<double>(looped - started).count() +
                    std::chrono::duration<double>(Clock::now() - waiting).count();
  return outcome;
}

// `plotted` owns what the request points to, so it is kept in a local until writePlot returns. The
// PNG is left uncommitted.
void drawRunPlot(const SimulateRequest& request, const TZonePar& zone, RunTotals& totals,
                 const RunOutcome& run, OutputFile& png) {
  const Plotted plotted = plotOf(request, zone, totals, run.last);
  writePlot(plotted.request, png);
}

namespace {

// The caller picks the stream, because standard output may already carry the CSV or the PNG.
void printSummary(std::FILE* out, const SimulateRequest& request, const TZonePar& zone,
                  const RunTotals& totals, const RunOutcome& run) {
  const SimulationOptions& options = request.options;
  std::fprintf(out, "zorvanel-host simulate: %s, %s mode\n", displayName(request.zonePath).c_str(),
               options.timeDomain ? "time-domain" : "amplitude-and-phase");
  if (options.timeDomain) {
    const double dt = waveform::timeScaleSeconds(zone.Dfnc[ZV_DFNC_TIME_SCALE]);
    // Ipt counts ten to a segment, so 40 reads as 4 segments.
    const std::string shape = zone.Dfnc[ZV_DFNC_KIND] == 0
                                  ? std::to_string(zone.Ipt / 10) + " segments"
                                  : std::string("point curve");
    std::fprintf(out, "  waveform  %s, %s s per division: a pass lasts %s s, %s\n", shape.c_str(),
                 number(dt).c_str(), number(10 * dt).c_str(),
                 zone.Dfnc[ZV_DFNC_CYCLE] == 1 ? "endless cycle" : "played once");
  } else {
    std::fprintf(out, "  source    amplitude %s A, phase %s rad, %s Hz\n",
                 number(zone.Dpt[0]).c_str(), number(zone.Dpt[1]).c_str(),
                 number(zone.Dpt[2]).c_str());
  }
  // The first step is at t = 0, so the last is at (steps - 1) times the step: 101 steps of 0.001 s
  // end at 0.1 s.
  std::fprintf(out, "  steps     %lld, t from 0 to %s s every %s s, m = %d\n",
               static_cast<long long>(run.steps),
               number(static_cast<double>(run.steps - 1) * options.step).c_str(),
               number(options.step).c_str(), options.samplingFactor);
  // Both labels are padded to the same width, which keeps the figures aligned in either mode.
  const char* label = options.timeDomain ? "current  " : "in phase ";
  const Statistics& current = totals.current;
  // With no value counted there is no minimum or maximum to show, so the line is left out.
  if (current.count() > 0)
    std::fprintf(out, "  %s min %s A, max %s A, RMS %s A\n", label, number(current.min()).c_str(),
                 number(current.max()).c_str(), number(current.rms()).c_str());
  if (!options.timeDomain)
    std::fprintf(out, "  quadrature min %s A, max %s A, RMS %s A\n",
                 number(totals.quadrature.min()).c_str(), number(totals.quadrature.max()).c_str(),
                 number(totals.quadrature.rms()).c_str());
  if (options.load && totals.load.count() > 0)
    std::fprintf(out,
                 "  load      %s ohm across %s ohm inside: current min %s A, max %s A, RMS %s A\n",
                 number(*options.load).c_str(), number(run.resistance).c_str(),
                 number(totals.load.min()).c_str(), number(totals.load.max()).c_str(),
                 number(totals.load.rms()).c_str());
  if (totals.faults == 0)
    std::fprintf(out, "  faults    none\n");
  else
    std::fprintf(out,
                 "  faults    %lld steps without a value (an arithmetic fault): empty in the CSV\n",
                 static_cast<long long>(totals.faults));
  if (totals.disagreements == 0)
    std::fprintf(out, "  CalOpera  agrees with CalCompo at every step\n");
  else
    std::fprintf(out, "  CalOpera  differs from CalCompo at %lld steps\n",
                 static_cast<long long>(totals.disagreements));
  // The time leaves out the drawing of the plot. Per step it is in microseconds: 2 s over
  // 1,000,000 steps prints as 2.
  std::fprintf(out, "  time      %s s in all, %s us per step (CalCompo, CalOpera%s)\n",
               number(run.seconds).c_str(),
               number(run.seconds * 1e6 / static_cast<double>(run.steps)).c_str(),
               request.csvPath ? ", the CSV row" : "");
  std::fprintf(out, "  wrote    ");
  if (request.csvPath) std::fprintf(out, " %s", displayName(*request.csvPath).c_str());
  if (request.pngPath) std::fprintf(out, " %s", displayName(*request.pngPath).c_str());
  std::fprintf(out, "\n");
}

}  // namespace

// Goes from the cheapest checks to the costliest work: arguments, size limits, zone file, host,
// output files, loop, and last the commits. An exception before the commits leaves existing
// targets untouched, as uncommitted files remove their temporaries.
int runSimulate(int argc, char** argv) {
  const std::optional<SimulateRequest> parsed = parseRequest(argc, argv);
  if (!parsed) {
    printSimulateHelp();
    return kExitOk;
  }
  const SimulateRequest& request = *parsed;
  // Limits before anything is read, allocated or written.
  const std::int64_t steps = stepCount(request.options.tEnd, request.options.step);
  checkCsvSize(request, steps);

  TZonePar zone = readZoneFile(request.zonePath);
  // Only a warning: the run goes on in the mode that was asked for.
  if (const std::string hint = otherModeHint(zone, request.options.timeDomain); !hint.empty())
    std::fprintf(stderr, "zorvanel-host: warning: %s: %s\n", displayName(request.zonePath).c_str(),
                 hint.c_str());
  // Declared before the circuit, which is built on it, so that it is destroyed after it.
  const std::unique_ptr<testhost::HostSession> host = openHost(request.options.language);
  SourceCircuit circuit(*host, zone, request.options.timeDomain, request.options.language);

  std::unique_ptr<OutputFile> csv;
  // Opened before the loop, so that a target that cannot be written fails at once and not after a
  // long run.
  if (request.csvPath) csv = std::make_unique<OutputFile>(*request.csvPath);
  RunTotals totals(request.options.tEnd);
  // The plot is drawn before either file is put in place: both appear, or neither.
  std::unique_ptr<OutputFile> png;
  if (request.pngPath) png = std::make_unique<OutputFile>(*request.pngPath);
  const RunOutcome run =
      simulate(request, circuit, steps, totals, csv.get(), [&](const RunOutcome& outcome) {
        // Runs inside simulate(), after the last step, when `totals` and the outcome's last values
        // are complete.
        if (png) drawRunPlot(request, zone, totals, outcome, *png);
      });
  // If this throws, the PNG is never committed and its destructor removes the temporary file.
  if (csv) csv->commit();
  if (png) {
    try {
      png->commit();
    } catch (const ToolError& error) {
      // By now a requested CSV is already in place, so the message has to say so; with the plot
      // alone the error goes on unchanged.
      if (!csv) throw;
      throw ToolError(error.code(), std::string(error.what()) + "; " +
                                        displayName(*request.csvPath) + " is written");
    }
  }
  // With the CSV on standard output, the summary goes to standard error.
  const bool csvOnStdout = request.csvPath && isStandardOutput(*request.csvPath);
  // A PNG on standard output moves the summary too, or its text would end up among the image's
  // bytes.
  const bool pngOnStdout = request.pngPath && isStandardOutput(*request.pngPath);
  printSummary(csvOnStdout || pngOnStdout ? stderr : stdout, request, zone, totals, run);
  return kExitOk;
}

}  // namespace zorvanel::hosttool
