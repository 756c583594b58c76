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
#include "table_import.hpp"
#include "tool_error.hpp"
#include "waveform/scales.hpp"
#include "waveform_export.hpp"
#include "zone_file.hpp"

namespace zorvanel::hosttool {

namespace {

// Check-grid times per pass, and the most the export writes.
constexpr std::int64_t kCheckSamplesPerPass = 20'000;
constexpr std::size_t kMaxPoints = 2'000'000;
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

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
  arguments.expectPositional(1, "a zone file: zorvanel-host export ZONE --format pwl --out FILE");
  const std::filesystem::path zonePath = pathFromArgument(arguments.positional()[0]);
  const std::string format = arguments.required("format");
  if (format != "pwl" && format != "csv")
    throw ToolError(kExitUsage, "--format " + format + ": expected pwl or csv");
  const std::optional<std::int64_t> passes = arguments.wholeNumber("passes", 1, 100'000);
  const std::optional<double> tolerance = arguments.positiveNumber("tolerance");
  const std::string name = checkedName(arguments.text("name").value_or("zv"), "--name");
  const std::string nodeText = arguments.text("nodes").value_or("1,0");
  const std::size_t comma = nodeText.find(',');
  if (comma == std::string::npos)
    throw ToolError(kExitUsage, "--nodes " + nodeText + ": expected two nodes, such as 1,0");
  const std::pair<std::string, std::string> nodes{
      checkedName(nodeText.substr(0, comma), "--nodes"),
      checkedName(nodeText.substr(comma + 1), "--nodes")};
  const std::filesystem::path out = arguments.requiredPath("out");
  const bool timeDomain = arguments.timeDomainMode();
  const std::uint16_t language = arguments.language();
  if (!timeDomain && format == "csv")
    throw ToolError(kExitUsage, "a phasor source exports as --format pwl (its AC and SIN form)");

  TZonePar zone = readZoneFile(zonePath);
  const std::unique_ptr<testhost::HostSession> host = openHost(language);
  SourceCircuit circuit(*host, zone, timeDomain, language);
  const double resistance = circuit.internalResistance();
  OutputFile file(out);
  const std::string zoneName = displayName(zonePath);

  if (!timeDomain) {
    // The host's phasor as CalOpera gives it: in-phase and quadrature parts.
    const StepValues values = circuit.step(0, kHostStep, 1);
    const double magnitude = std::hypot(values.current, values.quadrature);
    const double phase = std::atan2(values.quadrature, values.current) * 180 / std::numbers::pi;
    // Re{A e^(j(wt + phi))} = A sin(wt + phi + 90 degrees).
    file.write(sourceHeader(zonePath, resistance, name, nodes));
    file.write("I" + name + " " + nodes.first + " " + nodes.second + " AC " +
               spiceNumber(magnitude) + " " + spiceNumber(phase) + " SIN(0 " +
               spiceNumber(magnitude) + " " + spiceNumber(values.frequency) + " 0 0 " +
               spiceNumber(phase + 90) + ")\n");
    file.commit();
    std::printf("zorvanel-host export: %s, amplitude-and-phase mode, to %s\n", zoneName.c_str(),
                displayName(out).c_str());
    std::printf("  source    AC %s A at %s degrees, SIN at %s Hz\n", number(magnitude).c_str(),
                number(phase).c_str(), number(values.frequency).c_str());
    return kExitOk;
  }

  const CurrentAt current = [&](double t) { return circuit.calCompo(t, kHostStep, 1); };
  const PassShape shape = passShape(zone);
  double peak = 0;
  for (std::int64_t k = 0; k <= kCheckSamplesPerPass; ++k) {
    const double value =
        current(shape.period * static_cast<double>(k) / static_cast<double>(kCheckSamplesPerPass));
    if (!std::isnan(value)) peak = std::max(peak, std::fabs(value));
  }
  const double limit = tolerance.value_or(peak > 0 ? 1e-6 * peak : 1e-9);
  // Half the tolerance inside: the check grid then sees the lines within the whole of it.
  const std::vector<WavePoint> pass = passPoints(shape, current, limit / 2, kMaxPoints);
  const bool repeat = format == "pwl" && shape.endless && !passes;
  const int count = static_cast<int>(passes.value_or(1));
  // Counted before the passes are built: a refusal costs no memory.
  const std::size_t total = repeat || !shape.endless
                                ? pass.size() + 2
                                : (pass.size() - 1) * static_cast<std::size_t>(count) + 1;
  if (total > kMaxPoints)
    throw ToolError(kExitUsage, "--passes " + std::to_string(count) + " asks for " +
                                    std::to_string(total) + " points, more than " +
                                    std::to_string(kMaxPoints));
  const std::vector<WavePoint> points = repeat ? pass : repeatedPoints(pass, shape, count);

  if (format == "pwl") {
    file.write(sourceHeader(zonePath, resistance, name, nodes));
    file.write(pwlSourceLine(name, nodes.first, nodes.second, points, repeat));
  } else {
    file.write("time_s,current_A\n");
    CsvRow row;
    for (const WavePoint& point : points) {
      row.exactTime(point.t);
      row.value(point.value);
      file.write(row.finish());
    }
  }
  const double span =
      repeat ? 2 * shape.period : (shape.endless ? count : count + 1) * shape.period;
  const std::int64_t samples = std::min<std::int64_t>(
      2'000'000,
      kCheckSamplesPerPass * static_cast<std::int64_t>(std::lround(span / shape.period)));
  const CheckResult check = checkAgainst(points, repeat ? shape.period : 0, current, span, samples);
  file.commit();

  std::printf("zorvanel-host export: %s, time-domain mode, %s to %s\n", zoneName.c_str(),
              format == "pwl" ? (repeat ? "PWL repeated by r=0" : "PWL") : "CSV",
              displayName(out).c_str());
  std::printf("  waveform  a pass lasts %s s, %s%s\n", number(shape.period).c_str(),
              shape.endless ? "endless cycle" : "played once",
              zone.Dfnc[ZV_DFNC_POWER] == 0 ? ", power off (0 throughout)" : "");
  std::printf("  points    %zu written (%zu per pass), tolerance %s A\n", points.size(),
              pass.size(), number(limit).c_str());
  std::printf(
      "  check     largest error %s A at t = %s s, against CalCompo at %lld times from 0 "
      "to %s s\n",
      number(check.maxError).c_str(), number(check.at).c_str(),
      static_cast<long long>(check.samples), number(span).c_str());
  if (repeat)
    std::printf(
        "  note      ngspice 39 takes r= on voltage sources only: --passes N writes the\n"
        "            passes out in full for it\n");
  return kExitOk;
}

// ---- import -----------------------------------------------------------------------------

int runImport(int argc, char** argv) {
  const Arguments arguments(
      "import", argc, argv, 2,
      {{"out", true}, {"time-scale", true}, {"amplitude-scale", true}, {"help", false}});
  if (arguments.has("help")) {
    printImportHelp();
    return kExitOk;
  }
  arguments.expectPositional(1, "a table: zorvanel-host import TABLE --out ZONE");
  const std::filesystem::path tablePath = pathFromArgument(arguments.positional()[0]);
  const std::filesystem::path out = arguments.requiredPath("out");
  const std::optional<std::int64_t> timeScale = arguments.wholeNumber("time-scale", 0, 17);
  const std::optional<std::int64_t> amplitudeScale =
      arguments.wholeNumber("amplitude-scale", 0, 14);
  const std::string tableName = displayName(tablePath);
  const std::vector<TableRow> rows =
      parseTable(readText(tablePath, "table", kMaxTableBytes), tableName);
  const auto asIndex = [](std::optional<std::int64_t> v) -> std::optional<int> {
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
  };
  const PointCurve curve =
      pointCurveOf(rows, asIndex(timeScale), asIndex(amplitudeScale), tableName);
  TZonePar checked{};
  if (const std::string fault = parseZone(zoneBytes(curve.zone), checked); !fault.empty())
    throw ToolError(kExitInternal, "the point curve " + fault);
  OutputFile file(out);
  file.write(zoneBytes(curve.zone));
  file.commit();
  const double dt = waveform::timeScaleSeconds(curve.timeScale);
  std::printf("zorvanel-host import: %s, %zu points from 0 to %s s, to %s\n", tableName.c_str(),
              rows.size(), number(rows.back().t).c_str(), displayName(out).c_str());
  std::printf(
      "  scales    time %d (%s s per division, a pass of %s s), amplitude %d (%s A per "
      "division)\n",
      curve.timeScale, number(dt).c_str(), number(10 * dt).c_str(), curve.amplitudeScale,
      number(waveform::kAmplitudeScales[static_cast<std::size_t>(curve.amplitudeScale)]
                 .amperesPerDivision)
          .c_str());
  std::printf(
      "  columns   %d of 300 with a point, a column every %s s; played once, receiver "
      "sense, ideal (1e15 ohm inside)\n",
      curve.columnsUsed, number(dt / 30).c_str());
  return kExitOk;
}

}  // namespace zorvanel::hosttool
