// What zorvanel-host reads of a SPICE netlist before ngspice sees it: its lines, its
// external current sources, the nodes each element joins (to find a node with a single
// connection, which ngspice's shared library can loop on), and the .tran line.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvanel::hosttool {

// The netlist's lines, split at line ends (a carriage return before one dropped).
[[nodiscard]] std::vector<std::string> netlistLines(std::string_view text);

// One element of the top level, continuation lines joined: its first line (0-based), its
// name and the nodes it joins, all lower case.
struct NetlistElement {
  std::size_t line;
  std::string name;
  std::vector<std::string> nodes;
};

// The elements outside .subckt and .control blocks; the title line is not one.
[[nodiscard]] std::vector<NetlistElement> netlistElements(const std::vector<std::string>& lines);

// The lines of `elements` that join `node` (lower case), in netlist order.
[[nodiscard]] std::vector<std::size_t> linesOfNode(const std::vector<NetlistElement>& elements,
                                                   std::string_view node);

// Nodes other than ground joined by one element terminal only, with that element.
[[nodiscard]] std::vector<std::pair<std::string, const NetlistElement*>> singleConnectionNodes(
    const std::vector<NetlistElement>& elements);

// The external current sources ("I<name> n+ n- ... external"), by lower-case name.
struct ExternalSource {
  std::size_t line;
  std::string plus, minus;
};
[[nodiscard]] std::map<std::string, ExternalSource> externalSources(
    const std::vector<NetlistElement>& elements, const std::vector<std::string>& lines);

// `.tran tstep tstop [tstart [tmax]]`, in seconds.
struct TranLine {
  std::size_t line;
  double step = 0, stop = 0, start = 0, maxStep = 0;
};
[[nodiscard]] std::optional<TranLine> tranLine(const std::vector<std::string>& lines);

// ngspice merges breakpoints closer than this: 5e-5 of its largest time step, which is the
// .tran tmax, or else the smaller of tstep and a fiftieth of the span.
[[nodiscard]] double ngspiceMinimumBreak(const TranLine& tran);

}  // namespace zorvanel::hosttool
