// The key sequences of typing_cases.txt, shared by the typing model's test and the live
// tests of both native displays.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zorvanel::testsupport {

struct TypingCase {
  std::string field;
  std::u16string before;
  std::vector<std::string> steps;
  std::u16string after;
  std::size_t caret = 0;
  int line = 0;
};

inline std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

inline std::u16string widened(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// Every case of the file; none when it cannot be read.
inline std::vector<TypingCase> readTypingCases(const std::string& path) {
  std::vector<TypingCase> cases;
  std::ifstream in(path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (trimmed(line).empty() || trimmed(line)[0] == '#') continue;
    std::vector<std::string> columns;
    std::istringstream split(line);
    for (std::string column; std::getline(split, column, '|');) columns.push_back(trimmed(column));
    if (columns.size() != 5) continue;
    TypingCase c{columns[0],
                 widened(columns[1]),
                 {},
                 widened(columns[3]),
                 static_cast<std::size_t>(std::stoul(columns[4])),
                 number};
    std::istringstream steps(columns[2]);
    for (std::string step; steps >> step;) c.steps.push_back(step);
    cases.push_back(std::move(c));
  }
  return cases;
}

// The character a step types ("plus" is '+', "5" is '5'), or 0 for another key.
inline char16_t typedCharacter(std::string_view step) {
  if (step.size() == 1) return static_cast<char16_t>(step[0]);
  const std::pair<std::string_view, char16_t> names[] = {
      {"plus", u'+'}, {"minus", u'-'}, {"comma", u','}, {"period", u'.'}, {"colon", u':'}};
  for (const auto& [name, character] : names)
    if (step == name) return character;
  return 0;
}

// The boundary a click step names ("@3": 3), or -1 for another step.
inline int clickedBoundary(std::string_view step) {
  if (step.size() < 2 || step[0] != '@') return -1;
  return std::stoi(std::string(step.substr(1)));
}

}  // namespace zorvanel::testsupport
