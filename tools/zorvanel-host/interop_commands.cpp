// export, import and ngspice: the source's current to and from other simulators' forms.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "arguments.hpp"
#include "commands.hpp"
#include "csv_row.hpp"
#include "interop_common.hpp"
#include "output_file.hpp"
#include "plot.hpp"
#include "simulation.hpp"
#include "spice_sources.hpp"
#include "table_import.hpp"
#include "tool_error.hpp"
#include "waveform/scales.hpp"
#include "waveform_export.hpp"
#include "zone_file.hpp"

namespace zorvanel::hosttool {

namespace {

// Check-grid times per pass, and the most the export writes.
constexpr std::int64_t kCheckSamplesPerPass = 20'000;
// Applied twice: it is handed to passPoints as the limit for a single pass, and the total over all
// passes is compared with it before those passes are built.
constexpr std::size_t kMaxPoints = 2'000'000;
// A table's rows take six times its text at the most (a row of "0,0" is 24 bytes): 8 MB
// keeps a refused or read table well within 100 MB.
constexpr std::size_t kMaxTableBytes = std::size_t{8} << 20;

// Three SPICE comment lines that go above a source line. The internal resistance is given only as
// a comment, so the exported source alone is the bare current and whoever uses it adds the
// resistor. With the name zv and nodes 1 and 0 the last line begins "* Rzv_internal 1 0". Only the
// file name of the zone is shown, without its directories.
std::string sourceHeader(const std::filesystem::path& zonePath, double resistance,
                         const std::string& name,
                         const std::pair<std::string, std::string>& nodes) {
  return "* zorvanel-host export of " + displayName(zonePath.filename()) + ": the current from " +
         nodes.first + " through the source to " + nodes.second +
         ".\n* A host adds the source's internal resistance across it:\n* R" + name + "_internal " +
         nodes.first + " " + nodes.second + " " + spiceNumber(resistance) + "\n";
}

}  // namespace

// ---- export -----------------------------------------------------------------------------

namespace {

// The command line of export after checking. The two optional fields keep "not given" apart from
// any number, because their absence selects a behaviour of its own.
struct ExportOptions {
  std::filesystem::path zone;
  std::string format;
  // Left empty, an endless source may be written as SIN or as one pass repeated by r=0; any given
  // number, even 1, asks for passes written out.
  std::optional<std::int64_t> passes;
  // In amperes. Left empty, exportTimeDomain derives it from the peak of the waveform, which is
  // not known until the library runs.
  std::optional<double> tolerance;
  std::string name;
  std::pair<std::string, std::string> nodes;
  std::filesystem::path out;
  bool timeDomain = true;
  std::uint16_t language = 9;
};

// Reads and checks the whole command line before runExport opens the zone, loads the library or
// creates the output, so a usage error costs nothing and leaves the files alone.
ExportOptions exportOptions(const Arguments& arguments) {
  ExportOptions options;
  arguments.expectPositional(1, "a zone file: zorvanel-host export ZONE --format pwl --out FILE");
  options.zone = pathFromArgument(arguments.positional()[0]);
  options.format = arguments.required("format");
  if (options.format != "pwl" && options.format != "csv")
    throw ToolError(kExitUsage, "--format " + options.format + ": expected pwl or csv");
  options.passes = arguments.wholeNumber("passes", 1, 100'000);
  options.tolerance = arguments.positiveNumber("tolerance");
  options.name = checkedName(arguments.text("name").value_or("zv"), "--name");
  const std::string nodeText = arguments.text("nodes").value_or("1,0");
  // Split at the first comma: "1,0" gives "1" and "0". Whatever follows that comma goes to
  // checkedName in one piece, further commas included.
  const std::size_t comma = nodeText.find(',');
  if (comma == std::string::npos)
    throw ToolError(kExitUsage, "--nodes " + nodeText + ": expected two nodes, such as 1,0");
  options.nodes = {checkedName(nodeText.substr(0, comma), "--nodes"),
                   checkedName(nodeText.substr(comma + 1), "--nodes")};
  options.out = arguments.requiredPath("out");
  options.timeDomain = arguments.timeDomainMode();
  options.language = arguments.language();
  // Can only be checked once both options are known. In phasor mode the source is one amplitude,
  // phase and frequency, so there is no list of time points for a CSV to hold.
  if (!options.timeDomain && options.format == "csv")
    throw ToolError(kExitUsage, "a phasor source exports as --format pwl (its AC and SIN form)");
  return options;
}

// The host's phasor as CalOpera gives it: in-phase and quadrature parts.
int exportPhasor(const ExportOptions& options, SourceCircuit& circuit, OutputFile& file) {
  // One call at t = 0 is enough: the phasor describes the whole sinusoid, so no time loop is
  // needed.
  const StepValues values = circuit.step(0, kHostStep, 1);
  // Polar form of the two parts. In-phase 3 and quadrature 4 give a magnitude of 5 and a phase of
  // 53.13 degrees, written as 143.13 in SIN. With both parts 0, atan2 returns 0, so the phase
  // stays defined.
  const double magnitude = std::hypot(values.current, values.quadrature);
  const double phase = std::atan2(values.quadrature, values.current) * 180 / std::numbers::pi;
  // Re{A e^(j(wt + phi))} = A sin(wt + phi + 90 degrees).
  file.write(sourceHeader(options.zone, circuit.internalResistance(), options.name, options.nodes));
  // One element line carries two descriptions of the same source: AC with magnitude and phase for
  // a small-signal analysis, and SIN for a transient one.
  file.write("I" + options.name + " " + options.nodes.first + " " + options.nodes.second + " AC " +
             spiceNumber(magnitude) + " " + spiceNumber(phase) + " SIN(0 " +
             spiceNumber(magnitude) + " " + spiceNumber(values.frequency) + " 0 0 " +
             spiceNumber(phase + 90) + ")\n");
  // Committed before the summary, so the lines on standard output report a file that is already
  // complete.
  file.commit();
  std::printf("zorvanel-host export: %s, amplitude-and-phase mode, to %s\n",
              displayName(options.zone).c_str(), displayName(options.out).c_str());
  std::printf("  source    AC %s A at %s degrees, SIN at %s Hz\n", number(magnitude).c_str(),
              number(phase).c_str(), number(values.frequency).c_str());
  return kExitOk;
}

// The largest difference between SIN and CalCompo over two passes of the check grid.
CheckResult checkSine(const SineForm& sine, const CurrentAt& current, double period) {
  CheckResult result;
  // Two passes rather than one, so that the seam between passes is compared as well. That makes
  // 40000 intervals and, with both ends, 40001 times.
  const std::int64_t samples = 2 * kCheckSamplesPerPass;
  for (std::int64_t k = 0; k <= samples; ++k) {
    // Computed from k each time instead of adding a step, so rounding does not build up along the
    // grid.
    const double t = 2 * period * static_cast<double>(k) / static_cast<double>(samples);
    const double expected = current(t);
    // NaN stands for a time at which the library gave no value. Such times are neither compared
    // nor counted, so the number of samples reported can be below 40001.
    if (std::isnan(expected)) continue;
    ++result.samples;
    const double error = std::fabs(sineValue(sine, t) - expected);
    if (!(error <= result.maxError)) result.maxError = error, result.at = t;
  }
  return result;
}

// The caller supplies the wording of the form and the span that its check covered. The cast to
// long long matches %lld, since the type behind std::int64_t differs between platforms.
void printExportCheck(const CheckResult& check, double span, const char* form) {
  std::printf("  form      %s\n", form);
  std::printf(
      "  check     largest error %s A at t = %s s, against CalCompo at %lld times from 0 "
      "to %s s\n",
      number(check.maxError).c_str(), number(check.at).c_str(),
      static_cast<long long>(check.samples), number(span).c_str());
}

// The lines of the waveform as PWL or CSV: exact where the pieces are straight.
void writeLines(const ExportOptions& options, const std::vector<WavePoint>& points, bool repeat,
                double resistance, OutputFile& file) {
  // The PWL form has a comment header and one source statement; the CSV below has neither a header
  // comment nor the resistance, only columns.
  if (options.format == "pwl") {
    file.write(sourceHeader(options.zone, resistance, options.name, options.nodes));
    file.write(
        pwlSourceLine(options.name, options.nodes.first, options.nodes.second, points, repeat));
    return;
  }
  file.write("time_s,current_A\n");
  // One row object serves all points. finish() returns a view into its buffer and resets the
  // length, so each row has to be written out before the next one is begun.
  CsvRow row;
  for (const WavePoint& point : points) {
    // The exact form keeps the two points of a jump apart. At 12 significant digits 1.500000000001
    // would be written as 1.5, the same time as the point before it.
    row.exactTime(point.t);
    row.value(point.value);
    file.write(row.finish());
  }
}

// Finds the peak, settles the tolerance, then tries SIN and otherwise builds points. The points
// are written to the file and checked against the library before the commit, so an exception on
// the way leaves the export uncommitted. The final check only reports its largest error; it does
// not refuse the file.
int exportTimeDomain(const ExportOptions& options, const TZonePar& zone, SourceCircuit& circuit,
                     OutputFile& file) {
  // The one source of truth for the peak, the points and the check: all of them ask CalCompo with
  // the same step and a sampling factor of 1. The lambda holds a reference to circuit and is valid
  // only as long as this call.
  const CurrentAt current = [&](double t) { return circuit.calCompo(t, kHostStep, 1); };
  const PassShape shape = passShape(zone);
  double peak = 0;
  for (std::int64_t k = 0; k <= kCheckSamplesPerPass; ++k) {
    const double value =
        current(shape.period * static_cast<double>(k) / static_cast<double>(kCheckSamplesPerPass));
    if (!std::isnan(value)) peak = std::max(peak, std::fabs(value));
  }
  // A peak of 5 A gives a default tolerance of 5e-6 A. A waveform that is 0 throughout, such as
  // one with the power off, has no peak to scale from and takes 1e-9 A, which keeps the limit
  // above zero.
  const double limit = options.tolerance.value_or(peak > 0 ? 1e-6 * peak : 1e-9);
  // Repetition without end needs all three: the PWL format, since a CSV cannot express it, a zone
  // in endless cycle, and no --passes. It also decides whether SIN is tried.
  const bool repeat = options.format == "pwl" && shape.endless && !options.passes;
  const std::string zoneName = displayName(options.zone);

  // A zone that is one sine a pass is SIN itself, exact and endless.
  if (const std::optional<SineForm> sine = repeat ? sineForm(zone) : std::nullopt) {
    // The form read from the zone is still compared with what the library computes. If the error
    // exceeds the limit, nothing has been written yet and control falls through to the PWL path
    // below.
    const CheckResult check = checkSine(*sine, current, shape.period);
    if (check.maxError <= limit) {
      file.write(
          sourceHeader(options.zone, circuit.internalResistance(), options.name, options.nodes));
      file.write(sinSourceLine(options.name, options.nodes.first, options.nodes.second, *sine));
      file.commit();
      std::printf("zorvanel-host export: %s, time-domain mode, SIN to %s\n", zoneName.c_str(),
                  displayName(options.out).c_str());
      std::printf("  waveform  a pass lasts %s s, endless cycle\n", number(shape.period).c_str());
      printExportCheck(check, 2 * shape.period, "SIN, exact: every pass is one sine");
      return kExitOk;
    }
  }

  // Half the tolerance inside: the check grid then sees the lines within the whole of it.
  const std::vector<WavePoint> pass = passPoints(shape, current, limit / 2, kMaxPoints);
  const int count = static_cast<int>(options.passes.value_or(1));
  // Counted before the passes are built: a refusal costs no memory.
  const std::size_t total = repeat || !shape.endless
                                ? pass.size() + 2
                                : (pass.size() - 1) * static_cast<std::size_t>(count) + 1;
  // In an endless cycle written out, neighbouring passes share the point where they meet: 101
  // points a pass and 3 passes make 100 * 3 + 1 = 301. The other forms are counted as one pass
  // plus 2. With 100000 passes the same pass would need 10000001 points and is refused.
  if (total > kMaxPoints)
    throw ToolError(kExitUsage, "--passes " + std::to_string(count) + " asks for " +
                                    std::to_string(total) + " points, more than " +
                                    std::to_string(kMaxPoints));
  // For r=0 a single pass is written and the simulator repeats it; otherwise repeatedPoints lays
  // the passes out in full.
  const std::vector<WavePoint> points = repeat ? pass : repeatedPoints(pass, shape, count);
  writeLines(options, points, repeat, circuit.internalResistance(), file);
  // The check reaches past the seam or the end: two periods for a repeated pass, and for a source
  // played once one period more than the count, so the 0 A after the pass is compared too.
  const double span =
      repeat ? 2 * shape.period : (shape.endless ? count : count + 1) * shape.period;
  // The grid of 20000 times a pass holds up to 100 passes, where the cap of 2000000 is reached;
  // 1000 passes get 2000 times each. lround brings the quotient back to a whole number of passes,
  // which division could leave slightly off.
  const std::int64_t samples = std::min<std::int64_t>(
      2'000'000,
      kCheckSamplesPerPass * static_cast<std::int64_t>(std::lround(span / shape.period)));
  const CheckResult check = checkAgainst(points, repeat ? shape.period : 0, current, span, samples);
  file.commit();

  const bool pwl = options.format == "pwl";
  std::printf("zorvanel-host export: %s, time-domain mode, %s to %s\n", zoneName.c_str(),
              pwl ? (repeat ? "PWL repeated by r=0" : "PWL") : "CSV",
              displayName(options.out).c_str());
  std::printf("  waveform  a pass lasts %s s, %s%s\n", number(shape.period).c_str(),
              shape.endless ? "endless cycle" : "played once",
              zone.Dfnc[ZV_DFNC_POWER] == 0 ? ", power off (0 throughout)" : "");
  std::printf("  points    %zu written (%zu per pass), tolerance %s A\n", points.size(),
              pass.size(), number(limit).c_str());
  // linearPieces only picks the wording here; the points themselves were built before, without it.
  printExportCheck(check, span,
                   linearPieces(zone)
                       ? "exact: the waveform is straight between its corners"
                       : "sampled: the curved pieces split until within the tolerance");
  if (repeat)
    std::printf(
        "  note      ngspice 39 takes r= on voltage sources only: --passes N writes the\n"
        "            passes out in full for it\n");
  return kExitOk;
}

}  // namespace

// Help is answered right after parsing, before the zone and the required options are asked for, so
// --help works alone. In the option table true marks an option that takes a value.
int runExport(int argc, char** argv) {
  const Arguments arguments("export", argc, argv, 2,
                            {{"format", true},
                             {"passes", true},
                             {"tolerance", true},
                             {"name", true},
                             {"nodes", true},
                             {"out", true},
                             {"mode", true},
                             {"lang", true},
                             {"help", false}});
  if (arguments.has("help")) {
    printExportHelp();
    return kExitOk;
  }
  const ExportOptions options = exportOptions(arguments);
  // The order matters twice. The zone is read and the library loaded before the output file object
  // exists, so a failure in either does not touch the destination. And circuit is given *host, so
  // host is declared first and is therefore destroyed after it.
  TZonePar zone = readZoneFile(options.zone);
  const std::unique_ptr<testhost::HostSession> host = openHost(options.language);
  SourceCircuit circuit(*host, zone, options.timeDomain, options.language);
  OutputFile file(options.out);
  if (!options.timeDomain) return exportPhasor(options, circuit, file);
  return exportTimeDomain(options, zone, circuit, file);
}

// ---- import -----------------------------------------------------------------------------

namespace {

// An empty value stays empty and leaves the choice of scale to the conversion. The narrowing to
// int loses nothing, as the callers have limited the number to 0 to 17 or 0 to 14.
std::optional<int> asIndex(std::optional<std::int64_t> v) {
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

// Takes the indices the zone really uses, so scales chosen automatically are shown as well. Both
// must be valid indices. Time scale 0 prints 0.2 s per division and a pass of 10 * 0.2 = 2 s.
void printScales(int timeScale, int amplitudeScale) {
  const double dt = waveform::timeScaleSeconds(timeScale);
  std::printf(
      "  scales    time %d (%s s per division, a pass of %s s), amplitude %d (%s A per "
      "division)\n",
      timeScale, number(dt).c_str(), number(10 * dt).c_str(), amplitudeScale,
      number(
          waveform::kAmplitudeScales[static_cast<std::size_t>(amplitudeScale)].amperesPerDivision)
          .c_str());
}

// import --spice: the statement's zone, checked against the statement through CalCompo.
int importSpice(const std::string& statement, const std::filesystem::path& out,
                std::optional<double> tranStep, std::optional<int> timeScale,
                std::optional<int> amplitudeScale) {
  // The statement becomes a zone, the zone is played through CalCompo, and only if the result
  // agrees with the statement is the output file opened.
  const SpiceSource source = parseSpiceSource(statement, tranStep);
  SpiceZone result = zoneOfSpiceSource(source, timeScale, amplitudeScale);
  // Only the returned text matters here, and checked is not used further. An empty text means that
  // the zone passes the test; a fault is an internal error, because the user did not supply this
  // zone.
  TZonePar checked{};
  if (const std::string fault = parseZone(zoneBytes(result.zone), checked); !fault.empty())
    throw ToolError(kExitInternal, "the zone " + fault);
  const std::unique_ptr<testhost::HostSession> host = openHost(9);
  SourceCircuit circuit(*host, result.zone, true, 9);
  // At least three periods, but never less than the full pass: a period of 1 ms in a pass of 20 ms
  // is checked over 20 ms, a period of 20 ms in a pass of the same length over 60 ms. A period of
  // 0 means played once.
  const double span = result.period > 0 ? std::max(3 * result.period, result.pass) : result.pass;
  double peak = 0, worst = 0, at = 0;
  constexpr int kSamples = 60'000;
  // Played once, the pass's end already has the value after it (0 A): the note tells.
  const int last = result.period > 0 ? kSamples : kSamples - 1;
  for (int i = 0; i <= last; ++i) {
    // span comes first in the product, so the arithmetic is in double and no integer division
    // takes place. For a repeating zone the last i gives t = span itself.
    const double t = span * i / kSamples;
    const double expected = spiceSourceValue(source, t);
    const double error = std::fabs(circuit.calCompo(t, kHostStep, 1) - expected);
    peak = std::max(peak, std::fabs(expected));
    if (!(error <= worst)) worst = error, at = t;
  }
  // Only a zone that claims to be exact can be refused. A peak of 5 A allows an error of 5e-9 A,
  // and the floor of 1e-12 keeps the limit above zero for a statement that is 0 throughout. A
  // point curve merely has its error printed.
  if (result.exact && !(worst <= 1e-9 * std::max(peak, 1e-12)))
    throw ToolError(kExitUsage,
                    "--spice: the passes do not repeat the statement's start (a "
                    "delay that does not fold into the period): the largest "
                    "error is " +
                        number(worst) + " A at t = " + number(at) + " s");
  OutputFile file(out);
  file.write(zoneBytes(result.zone));
  file.commit();
  // Read back from the finished zone, not from the arguments, which may have been left empty.
  const int scale = result.zone.Dfnc[ZV_DFNC_TIME_SCALE];
  std::printf("zorvanel-host import: %s(...), to %s\n", source.form.c_str(),
              displayName(out).c_str());
  if (result.exact)
    std::printf("  zone      %d formula segments, the statement's own pieces (exact)\n",
                result.segments);
  else
    std::printf("  zone      a point curve of 300 columns (no formula holds this form)\n");
  printScales(scale, result.zone.Dfnc[ZV_DFNC_AMPLITUDE]);
  // A period of 0 also has to stay out of this branch because the number of periods is found by
  // dividing by it. A pass of 20 ms with a period of 1 ms prints 20.
  if (result.period > 0)
    std::printf("  cycle     endless, a pass of %s period(s) of %s s\n",
                number(result.pass / result.period).c_str(), number(result.period).c_str());
  else
    std::printf("  cycle     played once\n");
  std::printf("  check     largest error %s A at t = %s s, against the statement from 0 to %s s\n",
              number(worst).c_str(), number(at).c_str(), number(span).c_str());
  if (!result.note.empty()) std::printf("  note      %s\n", result.note.c_str());
  if (!source.defaulted.empty())
    std::printf(
        "  note      taken as 0: %s, which ngspice reads as its .tran step (give --step H to\n"
        "            follow it)\n",
        source.defaulted.c_str());
  return kExitOk;
}

}  // namespace

// Two separate forms share one option table: --spice goes to importSpice, anything else is read as
// a table. Only the first loads the library, to compare the zone with its statement; a table is
// converted without it.
int runImport(int argc, char** argv) {
  const Arguments arguments("import", argc, argv, 2,
                            {{"out", true},
                             {"spice", true},
                             {"step", true},
                             {"time-scale", true},
                             {"amplitude-scale", true},
                             {"help", false}});
  if (arguments.has("help")) {
    printImportHelp();
    return kExitOk;
  }
  // Both scales are checked before the forms part, so a wrong index is refused in the same way for
  // either.
  const std::optional<int> timeScale = asIndex(arguments.wholeNumber("time-scale", 0, 17));
  const std::optional<int> amplitudeScale =
      asIndex(arguments.wholeNumber("amplitude-scale", 0, 14));
  if (arguments.has("spice")) {
    // With --spice the statement is the input, so no positional argument is accepted beside it.
    arguments.expectPositional(0, "--spice and a table");
    const std::filesystem::path out = arguments.requiredPath("out");
    return importSpice(arguments.required("spice"), out, arguments.positiveNumber("step"),
                       timeScale, amplitudeScale);
  }
  arguments.expectPositional(1, "a table: zorvanel-host import TABLE --out ZONE");
  const std::filesystem::path tablePath = pathFromArgument(arguments.positional()[0]);
  const std::filesystem::path out = arguments.requiredPath("out");
  const std::string tableName = displayName(tablePath);
  const std::vector<TableRow> rows =
      parseTable(readText(tablePath, "table", kMaxTableBytes), tableName);
  const PointCurve curve = pointCurveOf(rows, timeScale, amplitudeScale, tableName);
  // The same test that importSpice makes, done before the output file is opened, so a zone that
  // would be refused when read back is not written.
  TZonePar checked{};
  if (const std::string fault = parseZone(zoneBytes(curve.zone), checked); !fault.empty())
    throw ToolError(kExitInternal, "the point curve " + fault);
  OutputFile file(out);
  file.write(zoneBytes(curve.zone));
  file.commit();
  const double dt = waveform::timeScaleSeconds(curve.timeScale);
  std::printf("zorvanel-host import: %s, %zu points from 0 to %s s, to %s\n", tableName.c_str(),
              rows.size(), number(rows.back().t).c_str(), displayName(out).c_str());
  printScales(curve.timeScale, curve.amplitudeScale);
  // Columns are 1/30 division apart: at 0.2 s per division that is one every 6.67 ms. The count
  // leaves out columns that lie outside the table's times and so hold no point.
  std::printf(
      "  columns   %d of 300 with a point, a column every %s s; played once, receiver "
      "sense, ideal (1e15 ohm inside)\n",
      curve.columnsUsed, number(dt / 30).c_str());
  return kExitOk;
}

}  // namespace zorvanel::hosttool
