/*
 * Reads a SPICE netlist as plain text and extracts facts about its top-level elements.
 * netlistLines() cuts the text into lines, and positions in that vector serve as the line numbers
 * from then on. netlistElements() joins continuation lines, folds case and collects nodes;
 * linesOfNode(), singleConnectionNodes() and externalSources() work on its result. tranLine()
 * scans the lines by itself, and ngspiceMinimumBreak() computes from what it found.
 */
#include "ngspice_netlist.hpp"

#include <algorithm>
#include <cctype>

#include "table_import.hpp"

namespace zorvanel::hosttool {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char can hold, as with UTF-8 bytes.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Commas separate like blanks, so "i1 a,b" gives i1, a and b. A line of separators alone gives an
// empty vector, so check before calling front().
std::vector<std::string> tokens(std::string_view line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t,", at)) != std::string_view::npos) {
    std::size_t stop = line.find_first_of(" \t,", at);
    if (stop == std::string_view::npos) stop = line.size();
    out.emplace_back(line.substr(at, stop - at));
    at = stop;
  }
  return out;
}

// An inline comment starts with ';' or with '$' after a blank.
std::string_view withoutComment(std::string_view line) {
  const std::size_t semicolon = line.find(';');
  if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
  // Starting at 1 lets the test look back one character; a '$' inside a word, as in n$1, stays.
  for (std::size_t i = 1; i < line.size(); ++i)
    if (line[i] == '$' && (line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

// How many of an element's first tokens after its name are nodes, by its letter; 0 for
// an element that joins none or whose nodes cannot be told apart from its values.
std::size_t nodeCount(char letter, const std::vector<std::string>& words) {
  switch (letter) {
    case 'r':
    case 'c':
    case 'l':
    case 'v':
    case 'i':
    case 'd':
    case 'b':
    case 'f':
    case 'h':
    case 'w':
      return 2;
    case 'q':
    case 'j':
    case 'z':
      return 3;
    case 'e':
    case 'g':
    case 'm':
    case 's':
    case 't':
      return 4;
    case 'x': {
      // Nodes up to the subcircuit's name, the last word before any parameter.
      std::size_t last = words.size();
      // With "x1 a b amp w=2" the first '=' is in word 4, so last is 4 and the count 2: a and b.
      for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i].find('=') != std::string::npos) {
          last = i;
          break;
        }
      return last >= 2 ? last - 2 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

std::vector<std::string> netlistLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // find() gives npos for a last line without a line end, and min() turns that into the text's
    // size. Empty lines are kept, so indices match the source.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<NetlistElement> netlistElements(const std::vector<std::string>& lines) {
  // Continuation lines joined to the statement they continue.
  std::vector<std::pair<std::size_t, std::string>> statements;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string text = lowered(withoutComment(lines[i]));
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank and comment lines are passed over without closing the statement, so a '+' line after
    // them still continues it.
    if (first == std::string::npos || text[first] == '*') continue;
    if (text[first] == '+' && !statements.empty())
      statements.back().second += " " + text.substr(first + 1);
    else
      statements.emplace_back(i, text.substr(first));
  }
  std::vector<NetlistElement> elements;
  int subcircuits = 0;
  bool control = false;
  for (const auto& [line, text] : statements) {
    const std::vector<std::string> words = tokens(text);
    if (words.empty()) continue;
    const std::string& word = words.front();
    if (word == ".subckt") ++subcircuits;
    if (word == ".ends" && subcircuits > 0) --subcircuits;
    if (word == ".control") control = true;
    if (word == ".endc") control = false;
    if (subcircuits > 0 || control || word.front() == '.') continue;
    // A line shorter than its letter calls for, such as "r1 a", is cut to the words present.
    const std::size_t count = std::min(nodeCount(word.front(), words), words.size() - 1);
    NetlistElement element{line, word, {}};
    for (std::size_t k = 1; k <= count; ++k) {
      // A node list in parentheses (as some sources are written) loses them.
      std::string node = words[k];
      std::erase(node, '(');
      std::erase(node, ')');
      if (!node.empty()) element.nodes.push_back(node);
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

std::vector<std::size_t> linesOfNode(const std::vector<NetlistElement>& elements,
                                     std::string_view node) {
  std::vector<std::size_t> out;
  for (const NetlistElement& element : elements)
    if (std::find(element.nodes.begin(), element.nodes.end(), node) != element.nodes.end())
      out.push_back(element.line);
  return out;
}

// The returned pointers point into `elements`, which must outlive the result and not be resized.
// Terminals are counted, not elements: "r1 a a" uses a twice, so a is not listed.
std::vector<std::pair<std::string, const NetlistElement*>> singleConnectionNodes(
    const std::vector<NetlistElement>& elements) {
  std::map<std::string, std::pair<int, const NetlistElement*>> uses;
  for (const NetlistElement& element : elements)
    for (const std::string& node : element.nodes) {
      auto& [count, first] = uses[node];
      if (count++ == 0) first = &element;
    }
  std::vector<std::pair<std::string, const NetlistElement*>> out;
  for (const auto& [node, use] : uses)
    if (use.first == 1 && node != "0" && node != "gnd") out.emplace_back(node, use.second);
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.second->line < b.second->line; });
  return out;
}

// `lines` must be the vector the elements were made from, because element.line indexes it.
std::map<std::string, ExternalSource> externalSources(const std::vector<NetlistElement>& elements,
                                                      const std::vector<std::string>& lines) {
  std::map<std::string, ExternalSource> out;
  for (const NetlistElement& element : elements) {
    if (element.name.front() != 'i' || element.nodes.size() != 2) continue;
    const std::vector<std::string> words = tokens(lowered(withoutComment(lines[element.line])));
    if (std::find(words.begin(), words.end(), "external") != words.end())
      out[element.name] = {element.line, element.nodes[0], element.nodes[1]};
  }
  return out;
}

std::optional<TranLine> tranLine(const std::vector<std::string>& lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> words = tokens(lowered(withoutComment(lines[i])));
    if (words.empty() || words.front() != ".tran") continue;
    TranLine tran{i};
    // The fields stand in the order .tran lists them, and words past the fourth are ignored.
    // ".tran 1u 10m uic" sets step and stop and leaves start and maxStep 0.
    double* fields[] = {&tran.step, &tran.stop, &tran.start, &tran.maxStep};
    for (std::size_t k = 1; k < words.size() && k <= 4; ++k) {
      const std::optional<double> value = parseSpiceNumber(words[k]);
      if (!value) break;  // "uic" and the like
      *fields[k - 1] = *value;
    }
    return tran;
  }
  return std::nullopt;
}

double ngspiceMinimumBreak(const TranLine& tran) {
  const double span = tran.stop - tran.start;
  // For step 1e-6, stop 1e-2 and no tmax, span / 50 is 2e-4, so the step is the smaller and the
  // result 5e-11.
  const double largest = tran.maxStep > 0 ? tran.maxStep : std::min(tran.step, span / 50);
  return 5e-5 * largest;
}

}  // namespace zorvanel::hosttool
