// Tables of time and current (CSV, with or without a header, or a SPICE PWL list) read
// and laid out as a point curve: 300 columns at one time scale, each the table's value at
// that column's time by straight-line interpolation, 10000 where the table has no point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorvanel/zorvanel.h"

namespace zorvanel::hosttool {

// A SPICE number: a plain number, then a scale factor (t g meg k m u n p f, any case) and
// any letters after it, which SPICE takes as a unit.
[[nodiscard]] std::optional<double> parseSpiceNumber(std::string_view token);

struct TableRow {
  double t;      // seconds
  double value;  // amperes
  int line;      // 1-based line of the file, for messages
};

// Reads the table's text; `name` prefixes every message ("name:line: ..."). A CSV table
// has its columns apart by tabs, semicolons, commas or blanks and a decimal point or,
// where the separator is not a comma, a decimal comma (both told from the file itself); a
// header line, a UTF-8 byte order mark and CRLF line ends are taken; numbers may carry
// SPICE's scale factors and their unit ("5m", "5ms", "2uA"). Throws a ToolError
// (kExitBadInput) for a non-number, a row without two values, a file that mixes decimal
// signs or whose comma-separated rows cannot be told from decimal commas, an empty table.
[[nodiscard]] std::vector<TableRow> parseTable(std::string_view text, const std::string& name);

struct PointCurve {
  TZonePar zone{};
  int timeScale = 0;       // the index chosen or given
  int amplitudeScale = 0;  // likewise
  int columnsUsed = 0;     // columns with a point
};

// The point curve of `rows`: refuses (naming the line) a time before 0 or before the row
// above, a span longer than 10 divisions of the time scale (of the slowest one when none
// is given) and a value beyond the screen, 5 divisions of the amplitude scale either side
// (of the largest when none is given). Without an index, the fastest time scale whose pass
// holds the table and the finest amplitude scale that holds its peak are chosen.
[[nodiscard]] PointCurve pointCurveOf(const std::vector<TableRow>& rows,
                                      std::optional<int> timeScale,
                                      std::optional<int> amplitudeScale, const std::string& name);

}  // namespace zorvanel::hosttool
