// zorvanel-host ngspice: a netlist's external current sources live inside ngspice, each
// driven by CalCompo, with breakpoints at the waveforms' corners and a time limit.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arguments.hpp"
#include "commands.hpp"
#include "csv_row.hpp"
#include "interop_common.hpp"
#include "ngspice_netlist.hpp"
#include "ngspice_run.hpp"
#include "output_file.hpp"
#include "plot.hpp"
#include "simulation.hpp"
#include "tool_error.hpp"
#include "waveform_export.hpp"
#include "zone_file.hpp"

namespace zorvanel::hosttool {

namespace {

// 16 MiB, 16777216 bytes; a netlist of exactly this size is still read.
constexpr std::size_t kMaxNetlistBytes = std::size_t{16} << 20;
// Five minutes unless --timeout says otherwise.
constexpr double kDefaultTimeLimit = 300;
// A jump whose two sides differ by more than this gets breakpoints on both sides.
constexpr double kJumpTolerance = 1e-9;

struct NgspiceOptions {
  std::filesystem::path netlist;
  std::optional<std::filesystem::path> csv;
  std::optional<std::filesystem::path> png;
  double timeLimit = kDefaultTimeLimit;
  bool breakpoints = true;
  std::uint16_t language = 9;
};

// Turns the parsed arguments into settings. The --source bindings are not among them: bindSources
// reads those once the netlist's external sources are known.
NgspiceOptions ngspiceOptions(const Arguments& arguments) {
  NgspiceOptions options;
  options.netlist = pathFromArgument(arguments.positional()[0]);
  options.language = arguments.language();
  if (arguments.has("csv")) options.csv = arguments.requiredPath("csv");
  if (arguments.has("png")) options.png = arguments.requiredPath("png");
  // Both files are open before either is committed, so one path cannot serve for both. The
  // comparison is of the paths as written, not of the files they lead to.
  if (options.csv && options.png && *options.csv == *options.png)
    throw ToolError(kExitUsage, "--csv and --png name the same file " + displayName(*options.csv));
  options.timeLimit = arguments.positiveNumber("timeout").value_or(kDefaultTimeLimit);
  options.breakpoints = !arguments.has("no-breakpoints");
  return options;
}

// One --source binding. The circuit is built on the zone stored beside it, so a Bound must stay
// where it is once bindSources has filled it; members are destroyed in reverse order, the circuit
// before its zone.
struct Bound {
  std::string name;  // as the user wrote it
  std::string zoneName;
  TZonePar zone{};
  std::unique_ptr<SourceCircuit> circuit;
};

// Each --source NAME=ZONE bound to its external source; every external source needs one.
void bindSources(const Arguments& arguments, const std::map<std::string, ExternalSource>& externals,
                 const std::string& netlistName, testhost::HostSession& host,
                 std::uint16_t language, std::deque<Bound>& sources,
                 std::map<std::string, Bound*>& byName) {
  for (const std::string& binding : arguments.all("source")) {
    // The first '=' splits the binding, so a zone path may contain further ones: "load=a=b.zon"
    // gives the name "load" and the path "a=b.zon". An empty name or path is refused.
    const std::size_t equals = binding.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == binding.size())
      throw ToolError(kExitUsage, "--source " + binding + ": expected NAME=ZONE");
    std::string name = checkedName(binding.substr(0, equals), "--source");
    // Keys are the lower-case element names including the I, so "LOAD" becomes "iload" and matches
    // whatever case the user typed.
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
    // Compared by key, so "--source 1=a" and "--source I1=b" count as the same source given twice.
    if (byName.contains(key)) throw ToolError(kExitUsage, "--source " + name + " is given twice");
    // The entry gets its place in the deque before it is filled, so the circuit is built on the
    // zone at its final address. Adding further entries at the end of a deque leaves references to
    // earlier ones valid, which the pointers in byName depend on too.
    Bound& bound = sources.emplace_back();
    bound.name = name;
    const std::filesystem::path zonePath = pathFromArgument(binding.substr(equals + 1));
    bound.zoneName = displayName(zonePath);
    bound.zone = readZoneFile(zonePath);
    bound.circuit = std::make_unique<SourceCircuit>(host, bound.zone, true, language);
    byName[key] = &bound;
  }
  for (const auto& [key, external] : externals)
    if (!byName.contains(key))
      throw ToolError(kExitUsage, netlistName + ":" + std::to_string(external.line + 1) +
                                      ": the external source " + key + " has no --source " +
                                      key.substr(1) + "=ZONE");
}

// The lines ngspice gets: each source's internal resistance across it, as a host adds it,
// inserted from the last line up so that the earlier line numbers hold. The source line
// itself goes to ngspice as "I<name> n+ n- external": ngspice 39 crashes in its transient
// analysis on an external source that also has "dc 0".
std::vector<std::string> linesForNgspice(std::vector<std::string> lines,
                                         const std::map<std::string, ExternalSource>& externals,
                                         const std::map<std::string, Bound*>& byName) {
  std::vector<std::pair<std::size_t, std::string>> inserts;
  for (const auto& [key, bound] : byName) {
    const ExternalSource& external = externals.at(key);
    // The name is written as the lower-case key, the same form the callback in runNgspice looks
    // up. Since `lines` is a copy, the caller keeps the user's own text for messages.
    lines[external.line] = key + " " + external.plus + " " + external.minus + " external";
    inserts.emplace_back(external.line + 1, "R" + bound->name + "_internal " + external.plus + " " +
                                                external.minus + " " +
                                                spiceNumber(bound->circuit->internalResistance()));
  }
  std::sort(inserts.begin(), inserts.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [at, line] : inserts)
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
  return lines;
}

// Takes the lines as read from the file, not those from linesForNgspice, whose inserted resistors
// shift the numbering.
std::string lineText(const std::string& netlistName, const std::vector<std::string>& lines,
                     std::size_t line) {
  return netlistName + ":" + std::to_string(line + 1) + ": " + lines[line];
}

// Told before the run, as the ngspice program tells them: ngspice's shared library may
// loop on such a node. The internal resistances count as connections.
std::vector<std::string> reportSingleNodes(const std::vector<NetlistElement>& elements,
                                           const std::map<std::string, ExternalSource>& externals,
                                           const std::string& netlistName,
                                           const std::vector<std::string>& lines) {
  // The resistors are added to a copy, so the caller's element list keeps matching the netlist. A
  // node touched by an external source alone gets a second connection here and is not reported.
  std::vector<NetlistElement> joined = elements;
  for (const auto& [key, external] : externals)
    joined.push_back({external.line, "r_internal", {external.plus, external.minus}});
  std::vector<std::string> nodes;
  for (const auto& [node, element] : singleConnectionNodes(joined)) {
    std::fprintf(stderr, "zorvanel-host: warning: node %s has a single connection, %s\n",
                 node.c_str(), lineText(netlistName, lines, element->line).c_str());
    nodes.push_back(node);
  }
  return nodes;
}

// The word after `marker` in a message, quotes and punctuation stripped.
std::vector<std::string> wordsAfter(const std::string& message, const std::string& marker) {
  std::vector<std::string> words;
  // The search runs on lower-case text, so `marker` must be lower case itself and the words come
  // back in lower case. With the marker "node ", the message "check Node 'OUT', then stop" yields
  // "out": the word ends at the comma and the quotes are erased afterwards.
  const std::string folded = lowered(message);
  for (std::size_t at = folded.find(marker); at != std::string::npos;
       at = folded.find(marker, at + 1)) {
    std::size_t start = at + marker.size();
    std::size_t stop = start;
    while (stop < folded.size() && folded[stop] != ' ' && folded[stop] != ',' &&
           folded[stop] != ';' && folded[stop] != '\n')
      ++stop;
    std::string word = folded.substr(start, stop - start);
    std::erase(word, '"');
    std::erase(word, '\'');
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// What a halted run reports: where ngspice was, its last messages and the netlist lines
// of the nodes and elements they name.
std::string haltReport(const NgspiceResult& result, double timeLimit,
                       const std::vector<NetlistElement>& elements,
                       const std::vector<std::string>& lines, const std::string& netlistName,
                       const std::vector<std::string>& singleNodes) {
  std::string text = "ngspice's analysis of " + netlistName + " " + result.haltCause;
  // The configured limit is added when the cause speaks of a time limit; other causes have nothing
  // to do with --timeout.
  if (result.haltCause.find("time limit") != std::string::npos)
    text += " of " + number(timeLimit) + " s (--timeout)";
  text += " after " + number(result.seconds) + " s: ngspice's last progress text was \"" +
          result.lastStatus + "\", the sources last asked for at t = " + number(result.lastTime) +
          " s (" + std::to_string(result.sourceCalls) + " calls)";
  std::vector<std::string> last;
  // Walks back from the newest message and keeps up to four different ones, so a repeated warning
  // cannot crowd out the rest: A, B, B, C gives C, B, A.
  for (auto it = result.messages.rbegin(); it != result.messages.rend() && last.size() < 4; ++it)
    if (std::find(last.begin(), last.end(), *it) == last.end()) last.push_back(*it);
  // Line indexes are gathered from nodes, instances and the single-connection nodes found before
  // the run, then sorted and made unique, so a line named several times is shown once and in
  // netlist order.
  std::vector<std::size_t> at;
  for (const std::string& message : last) {
    text += "\n  ngspice: " + message;
    for (const std::string& node : wordsAfter(message, "node "))
      for (const std::size_t line : linesOfNode(elements, node)) at.push_back(line);
    for (const std::string& name : wordsAfter(message, "instance "))
      for (const NetlistElement& element : elements)
        if (element.name == name) at.push_back(element.line);
  }
  for (const std::string& node : singleNodes)
    for (const std::size_t line : linesOfNode(elements, node)) at.push_back(line);
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  for (const std::size_t line : at) text += "\n  at " + lineText(netlistName, lines, line);
  return text;
}

// Where each source's waveform has a corner or a jump, for ngSpice_SetBkpt.
std::vector<PassBreakpoints> breakpointPlans(const std::deque<Bound>& sources,
                                             const std::optional<TranLine>& tran) {
  // Twice what ngspice merges into one, so that the points around a jump stay apart.
  const double jumpWidth = tran ? std::max(2 * ngspiceMinimumBreak(*tran), 1e-15) : 1e-9;
  std::vector<PassBreakpoints> plans;
  for (const Bound& bound : sources) {
    const PassShape shape = passShape(bound.zone);
    // Samples the same calCompo that drives the run, so the two sides of a jump are compared on
    // the currents ngspice will get. A call without a value counts as 0 A, as the summary reports
    // it; a NaN would make comparisons with the tolerance false.
    const CurrentAt current = [&](double t) {
      const double value = bound.circuit->calCompo(t, kHostStep, 1);
      return std::isnan(value) ? 0 : value;
    };
    plans.push_back(
        {shape.period, shape.endless, breakpointTimes(shape, current, jumpWidth, kJumpTolerance)});
  }
  return plans;
}

// Leaves the file written but uncommitted in `csv`, so that runNgspice can commit after the plot
// has succeeded too. The first vector is the time axis and sets the row count; `result.vectors`
// must not be empty.
void writeCsv(const NgspiceResult& result, const std::filesystem::path& path,
              std::unique_ptr<OutputFile>& csv) {
  const std::vector<double>& times = result.vectors.front().values;
  csv = std::make_unique<OutputFile>(path);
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

// Plots voltages against time. `png` stays null when nothing is drawn, and the caller reads that
// as no file to commit or mention.
void writePng(const NgspiceResult& result, const std::filesystem::path& netlist,
              const std::filesystem::path& path, std::unique_ptr<OutputFile>& png) {
  const std::vector<double>& times = result.vectors.front().values;
  const double tEnd = times.empty() ? 0 : times.back();
  // Written as !(tEnd > 0) so that a NaN end time is turned away along with zero and negative
  // ones. Returning before the OutputFile is made means no file is begun.
  if (!plotAvailable() || !(tEnd > 0)) return;
  // The series hold pointers to these traces until writePlot is done; a deque keeps them valid
  // while traces are added, where a growing vector would not.
  std::deque<PlotTrace> traces;
  PlotRequest request;
  request.title = "ngspice: " + displayName(netlist.filename());
  request.tEnd = tEnd;
  request.valueName = "voltage";
  request.valueUnit = "V";
  // Starts at 1 to pass over the time axis. The limit of eight counts the series taken, so
  // currents and other skipped vectors use up no place.
  for (std::size_t v = 1; v < result.vectors.size() && request.series.size() < 8; ++v) {
    if (!result.vectors[v].voltage) continue;
    PlotTrace& trace = traces.emplace_back(kPlotColumns, tEnd);
    for (std::size_t i = 0; i < times.size(); ++i) trace.add(times[i], result.vectors[v].values[i]);
    request.series.push_back({result.vectors[v].name, &trace});
  }
  png = std::make_unique<OutputFile>(path);
  writePlot(request, *png);
}

// Called after the commits, so the files it names are complete. `wrotePng` is passed separately
// because --png may have been given without a plot being drawn.
void printSummary(const NgspiceOptions& options, const NgspiceResult& result,
                  const std::deque<Bound>& sources, long long faults, bool wrotePng) {
  const std::vector<double>& times = result.vectors.front().values;
  std::printf("zorvanel-host ngspice: %s, transient analysis to %s s\n",
              displayName(options.netlist).c_str(),
              number(times.empty() ? 0 : times.back()).c_str());
  for (const Bound& bound : sources)
    std::printf("  source    I%s from %s, %s ohm across it\n", bound.name.c_str(),
                bound.zoneName.c_str(), number(bound.circuit->internalResistance()).c_str());
  std::printf(
      "  ngspice   %zu time points, %lld source calls (rejected and repeated points "
      "included), %s s\n",
      times.size(), result.sourceCalls, number(result.seconds).c_str());
  if (options.breakpoints)
    std::printf("  breaks    %lld breakpoints at the waveforms' corners and jumps\n",
                result.breakpoints);
  else
    std::printf("  breaks    none (--no-breakpoints)\n");
  if (faults > 0)
    std::printf("  faults    %lld calls without a value (an arithmetic fault): 0 A given\n",
                faults);
  if (options.csv || wrotePng) {
    std::printf("  wrote    ");
    if (options.csv) std::printf(" %s", displayName(*options.csv).c_str());
    if (wrotePng) std::printf(" %s", displayName(*options.png).c_str());
    std::printf("\n");
  }
}

}  // namespace

int runNgspice(int argc, char** argv) {
  const Arguments arguments("ngspice", argc, argv, 2,
                            {{"source", true, true},
                             {"csv", true},
                             {"png", true},
                             {"timeout", true},
                             {"no-breakpoints", false},
                             {"lang", true},
                             {"help", false}});
  // Help is answered before the netlist and ngspice are asked for, so it works without a netlist
  // and on builds that cannot run ngspice.
  if (arguments.has("help")) {
    printNgspiceHelp();
    return kExitOk;
  }
  arguments.expectPositional(1, "a netlist: zorvanel-host ngspice NETLIST --source NAME=ZONE");
  if (!ngspiceAvailable())
    throw ToolError(kExitUsage, "ngspice runs with the Linux build of zorvanel-host only");
  const NgspiceOptions options = ngspiceOptions(arguments);
  const std::string netlistName = displayName(options.netlist);
  // These lines stay unchanged to the end: element line indexes refer to them, and so do the
  // warnings and halt reports.
  const std::vector<std::string> lines =
      netlistLines(readText(options.netlist, "netlist", kMaxNetlistBytes));
  const std::vector<NetlistElement> elements = netlistElements(lines);
  const std::map<std::string, ExternalSource> externals = externalSources(elements, lines);

  std::deque<Bound> sources;  // stable addresses: each circuit keeps its zone's
  // Points into `sources` and is keyed by lower-case element name. It is complete before the run
  // starts and is only read by the callback.
  std::map<std::string, Bound*> byName;
  const std::unique_ptr<testhost::HostSession> host = openHost(options.language);
  bindSources(arguments, externals, netlistName, *host, options.language, sources, byName);
  const std::vector<std::string> singleNodes =
      reportSingleNodes(elements, externals, netlistName, lines);

  NgspiceRequest request;
  request.lines = linesForNgspice(lines, externals, byName);
  request.timeLimit = std::chrono::duration<double>(options.timeLimit);
  const std::optional<TranLine> tran = tranLine(lines);
  // Without a transient line the request keeps its default final time, and breakpointPlans falls
  // back to its fixed jump width.
  if (tran) request.finalTime = tran->stop;
  if (options.breakpoints) request.breakpoints = breakpointPlans(sources, tran);

  // Atomic because the callback counts on ngspice's thread while the count belongs to this one.
  std::atomic<long long> faults{0};
  // Calls the overload that takes a request and a source function, not this command. ngspice asks
  // for a current by source name and time; the name is lowered to match the keys of byName.
  const NgspiceResult result = runNgspice(request, [&](const std::string& name, double time) {
    const auto found = byName.find(lowered(name));
    // An unknown name also answers NaN but is not counted as a fault, since no circuit was asked.
    if (found == byName.end()) return std::nan("");
    const double value = found->second->circuit->calCompo(time, kHostStep, 1);
    if (std::isnan(value)) ++faults;
    return value;
  });
  // A halted run has two ways out with the same exit code. If ngspice's thread could not be
  // stopped, throwing would unwind `sources`, `byName` and `faults` while that thread still uses
  // them, so the message that main would print is written here instead.
  if (result.halted && result.stuck) {
    // ngspice's thread still calls into the sources: end here, before anything it uses
    // is torn down.
    std::fprintf(
        stderr, "zorvanel-host: %s\n",
        haltReport(result, options.timeLimit, elements, lines, netlistName, singleNodes).c_str());
    // _Exit runs no destructors or exit handlers and need not flush streams, so buffered output
    // has to be pushed out first.
    std::fflush(nullptr);
    std::_Exit(kExitBadInput);
  }
  if (result.halted)
    throw ToolError(kExitBadInput, haltReport(result, options.timeLimit, elements, lines,
                                              netlistName, singleNodes));

  // Both files are written before either is committed: if the plot throws, the CSV is left
  // uncommitted as well.
  std::unique_ptr<OutputFile> csv;
  std::unique_ptr<OutputFile> png;
  if (options.csv) writeCsv(result, *options.csv, csv);
  if (options.png) writePng(result, options.netlist, *options.png, png);
  if (csv) csv->commit();
  if (png) png->commit();
  printSummary(options, result, sources, faults, png != nullptr);
  return kExitOk;
}

}  // namespace zorvanel::hosttool
