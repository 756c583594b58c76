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
#include "ngspice_run.hpp"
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

// CalCompo's step, unused at a sampling factor of 1 but handed over as a host would.
constexpr double kHostStep = 1e-9;
// Check-grid times per pass, and the most the export writes.
constexpr std::int64_t kCheckSamplesPerPass = 20'000;
constexpr std::size_t kMaxPoints = 2'000'000;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string readText(const std::filesystem::path& path, const char* what) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(path, false), &std::fclose);
  if (!file)
    throw ToolError(kExitBadInput,
                    std::string("cannot open the ") + what + " " + displayName(path));
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
    text.append(buffer, n);
  if (std::ferror(file.get()) != 0)
    throw ToolError(kExitBadInput,
                    std::string("cannot read the ") + what + " " + displayName(path));
  return text;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string checkedName(const std::string& name, const char* option) {
  if (!isSafeSpiceName(name))
    throw ToolError(kExitUsage, std::string(option) + " " + name +
                                    ": a SPICE name is letters, digits and underscores only");
  return name;
}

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
  const std::vector<WavePoint> points = repeat ? pass : repeatedPoints(pass, shape, count);
  if (points.size() > kMaxPoints)
    throw ToolError(kExitUsage, "--passes " + std::to_string(count) + " asks for more than " +
                                    std::to_string(kMaxPoints) + " points");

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
  const std::vector<TableRow> rows = parseTable(readText(tablePath, "table"), tableName);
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

// ---- ngspice ----------------------------------------------------------------------------

int runNgspice(int argc, char** argv) {
  const Arguments arguments(
      "ngspice", argc, argv, 2,
      {{"source", true, true}, {"csv", true}, {"png", true}, {"lang", true}, {"help", false}});
  if (arguments.has("help")) {
    printNgspiceHelp();
    return kExitOk;
  }
  arguments.expectPositional(1, "a netlist: zorvanel-host ngspice NETLIST --source NAME=ZONE");
  if (!ngspiceAvailable())
    throw ToolError(kExitUsage, "ngspice runs with the Linux build of zorvanel-host only");
  const std::filesystem::path netlistPath = pathFromArgument(arguments.positional()[0]);
  const std::uint16_t language = arguments.language();
  std::optional<std::filesystem::path> csvPath;
  std::optional<std::filesystem::path> pngPath;
  if (arguments.has("csv")) csvPath = arguments.requiredPath("csv");
  if (arguments.has("png")) pngPath = arguments.requiredPath("png");
  if (csvPath && pngPath && *csvPath == *pngPath)
    throw ToolError(kExitUsage, "--csv and --png name the same file " + displayName(*csvPath));

  // The netlist's external current sources, by their lower-case names as ngspice uses them.
  const std::string netlistName = displayName(netlistPath);
  std::vector<std::string> lines;
  {
    const std::string text = readText(netlistPath, "netlist");
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      start = end + 1;
    }
  }
  struct External {
    std::size_t line;
    std::string plus, minus;
  };
  std::map<std::string, External> externals;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    const std::string folded = lowered(lines[i]);
    while ((at = folded.find_first_not_of(" \t", at)) != std::string::npos) {
      const std::size_t stop = folded.find_first_of(" \t", at);
      tokens.push_back(folded.substr(at, stop - at));
      at = stop;
    }
    if (tokens.size() >= 4 && tokens[0].front() == 'i' &&
        std::find(tokens.begin(), tokens.end(), "external") != tokens.end())
      externals[tokens[0]] = {i, tokens[1], tokens[2]};
  }

  struct Bound {
    std::string name;  // as the user wrote it
    std::string zoneName;
    TZonePar zone{};
    std::unique_ptr<SourceCircuit> circuit;
  };
  std::deque<Bound> sources;  // stable addresses: each circuit keeps its zone's
  std::map<std::string, Bound*> byName;
  const std::unique_ptr<testhost::HostSession> host = openHost(language);
  for (const std::string& binding : arguments.all("source")) {
    const std::size_t equals = binding.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == binding.size())
      throw ToolError(kExitUsage, "--source " + binding + ": expected NAME=ZONE");
    std::string name = checkedName(binding.substr(0, equals), "--source");
    std::string key = "i" + lowered(name);
    // The name as the netlist writes it, with its I, names the same source.
    if (!externals.contains(key) && name.size() > 1 && lowered(name).front() == 'i' &&
        externals.contains(lowered(name))) {
      key = lowered(name);
      name.erase(0, 1);
    }
    if (!externals.contains(key))
      throw ToolError(kExitBadInput, netlistName + " has no current source I" + name +
                                         " written \"I" + name + " n+ n- dc 0 external\"");
    if (byName.contains(key)) throw ToolError(kExitUsage, "--source " + name + " is given twice");
    Bound& bound = sources.emplace_back();
    bound.name = name;
    const std::filesystem::path zonePath = pathFromArgument(binding.substr(equals + 1));
    bound.zoneName = displayName(zonePath);
    bound.zone = readZoneFile(zonePath);
    bound.circuit = std::make_unique<SourceCircuit>(*host, bound.zone, true, language);
    byName[key] = &bound;
  }
  for (const auto& [key, external] : externals)
    if (!byName.contains(key))
      throw ToolError(kExitUsage, netlistName + ":" + std::to_string(external.line + 1) +
                                      ": the external source " + key + " has no --source " +
                                      key.substr(1) + "=ZONE");
  // Each source's internal resistance across it, as a host adds it: inserted from the last
  // line up, so the earlier line numbers hold. The source line itself goes to ngspice as
  // "I<name> n+ n- external": ngspice 39 crashes in its transient analysis on an external
  // source that also has "dc 0".
  std::vector<std::pair<std::size_t, std::string>> inserts;
  for (const auto& [key, bound] : byName) {
    const External& external = externals.at(key);
    lines[external.line] = key + " " + external.plus + " " + external.minus + " external";
    inserts.emplace_back(external.line + 1, "R" + bound->name + "_internal " + external.plus + " " +
                                                external.minus + " " +
                                                spiceNumber(bound->circuit->internalResistance()));
  }
  std::sort(inserts.begin(), inserts.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [at, line] : inserts)
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);

  long long faults = 0;
  const NgspiceResult result = runNgspice(lines, [&](const std::string& name, double time) {
    const auto found = byName.find(lowered(name));
    if (found == byName.end()) return std::nan("");
    const double value = found->second->circuit->calCompo(time, kHostStep, 1);
    if (std::isnan(value)) ++faults;
    return value;
  });

  const std::vector<double>& times = result.vectors.front().values;
  std::unique_ptr<OutputFile> csv;
  if (csvPath) {
    csv = std::make_unique<OutputFile>(*csvPath);
    std::string header;
    for (const NgspiceVector& vector : result.vectors)
      header += (header.empty() ? "" : ",") + vector.name;
    csv->write(header + "\n");
    CsvRow row;
    for (std::size_t i = 0; i < times.size(); ++i) {
      row.exactTime(times[i]);
      for (std::size_t v = 1; v < result.vectors.size(); ++v)
        row.value(i < result.vectors[v].values.size() ? result.vectors[v].values[i] : 0);
      csv->write(row.finish());
    }
  }
  std::unique_ptr<OutputFile> png;
  const double tEnd = times.empty() ? 0 : times.back();
  if (pngPath && plotAvailable() && tEnd > 0) {
    std::deque<PlotTrace> traces;
    PlotRequest request;
    request.title = "ngspice: " + displayName(netlistPath.filename());
    request.tEnd = tEnd;
    request.valueName = "voltage";
    request.valueUnit = "V";
    for (std::size_t v = 1; v < result.vectors.size() && request.series.size() < 8; ++v) {
      if (!result.vectors[v].voltage) continue;
      PlotTrace& trace = traces.emplace_back(kPlotColumns, tEnd);
      for (std::size_t i = 0; i < times.size(); ++i)
        trace.add(times[i], result.vectors[v].values[i]);
      request.series.push_back({result.vectors[v].name, &trace});
    }
    png = std::make_unique<OutputFile>(*pngPath);
    writePlot(request, *png);
  }
  if (csv) csv->commit();
  if (png) png->commit();

  std::printf("zorvanel-host ngspice: %s, transient analysis to %s s\n", netlistName.c_str(),
              number(tEnd).c_str());
  for (const Bound& bound : sources)
    std::printf("  source    I%s from %s, %s ohm across it\n", bound.name.c_str(),
                bound.zoneName.c_str(), number(bound.circuit->internalResistance()).c_str());
  std::printf(
      "  ngspice   %zu time points, %lld source calls (rejected and repeated points "
      "included)\n",
      times.size(), result.sourceCalls);
  if (faults > 0)
    std::printf("  faults    %lld calls without a value (an arithmetic fault): 0 A given\n",
                faults);
  if (csvPath || png) {
    std::printf("  wrote    ");
    if (csvPath) std::printf(" %s", displayName(*csvPath).c_str());
    if (png) std::printf(" %s", displayName(*pngPath).c_str());
    std::printf("\n");
  }
  return kExitOk;
}

}  // namespace zorvanel::hosttool
