/*
 * Reads a table of time and current into rows, then samples those rows into a zone of 300 columns.
 * parseTable sends the text to the PWL reader when "pwl" occurs in it in any case, and to the CSV
 * reader otherwise. Both readers give each row its line number, which pointCurveOf uses to name
 * the row it refuses. The readers check only the form of the numbers; the order of the times and
 * the limits of the scales are checked in pointCurveOf, before it fills the zone.
 */
#include "table_import.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "spice_number.hpp"
#include "tool_error.hpp"
#include "waveform/evaluator.hpp"
#include "waveform/scales.hpp"
#include "waveform_export.hpp"

namespace zorvanel::hosttool {

namespace {

// Changes ASCII letters only, one byte for one byte, so a folded copy keeps the offsets of its
// source.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Taking '\r' as a blank is what removes the end of a CRLF line. The result is a view into the
// caller's text.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Since this never returns, callers may dereference an optional right after refusing the empty
// case.
[[noreturn]] void refuse(const std::string& name, int line, const std::string& what) {
  throw ToolError(kExitBadInput, name + ":" + std::to_string(line) + ": " + what);
}

// Reads numbers in turn as time and value from `start` up to a ')' or the end of the text: "0 0 1m
// 2u" gives the rows (0, 0) and (0.001, 2e-6).
std::vector<TableRow> parsePwl(std::string_view text, std::size_t start, const std::string& name) {
  std::vector<TableRow> rows;
  // Newlines before the list are counted too, so messages give the line of the whole file.
  int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + start, '\n'));
  std::size_t i = start;
  // A time waiting for its value (GCC cannot follow an optional through this loop).
  bool pending = false;
  double pendingTime = 0;
  // A row is reported under the line of its time, even if its value stands on the next line.
  int pendingLine = 0;
  bool lineStart = false;
  while (i < text.size() && text[i] != ')') {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    // Blanks leave lineStart as it is, so an indented '+' still continues the statement.
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    // Only the first '+' of a new line is skipped; elsewhere it stays part of its token, as a
    // number's sign would.
    if (c == '+' && lineStart) {  // a continuation line
      lineStart = false;
      ++i;
      continue;
    }
    lineStart = false;
    // The character at i is no delimiter here, so the token has at least one character and the
    // loop moves on.
    std::size_t stop = i;
    while (stop < text.size() &&
           std::string_view(" \t\r\n,)").find(text[stop]) == std::string_view::npos)
      ++stop;
    const std::string_view token = text.substr(i, stop - i);
    const std::optional<double> value = spiceValue(token);
    if (!value) refuse(name, line, "\"" + std::string(token) + "\" is not a number");
    if (!pending) {
      pendingTime = *value;
      pendingLine = line;
    } else {
      rows.push_back({pendingTime, *value, pendingLine});
    }
    pending = !pending;
    i = stop;
  }
  if (pending) refuse(name, pendingLine, "a time without its value at the end of the PWL list");
  return rows;
}

// A CSV table's content lines (blank lines and comments left out), cut into fields.
struct CsvLine {
  int line;
  // Holds at least one field, because blank lines are dropped before the cutting; parseCsv relies
  // on it for fields[0].
  std::vector<std::string> fields;
};

// The separator of the file: a tab or a semicolon wherever one is (the decimal comma's
// tables), else a comma, else blanks.
char separatorOf(const std::vector<std::pair<int, std::string_view>>& lines) {
  // The order decides: in "0,5;1,2" the semicolon is found first, which leaves the commas to be
  // decimal signs.
  for (const char candidate : {'\t', ';', ','})
    for (const auto& entry : lines)
      if (entry.second.find(candidate) != std::string_view::npos) return candidate;
  return ' ';
}

std::vector<std::string> fieldsOf(std::string_view content, char separator) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  // The end position itself is allowed, so "1;" gives "1" and an empty field instead of losing the
  // second column.
  while (i <= content.size()) {
    if (separator == ' ') {
      // A run of blanks counts as one separator, whereas "1;;2" keeps its empty middle field.
      i = content.find_first_not_of(" \t", i);
      if (i == std::string_view::npos) break;
    }
    const std::size_t stop =
        separator == ' ' ? content.find_first_of(" \t", i) : content.find(separator, i);
    fields.emplace_back(trim(content.substr(i, stop == std::string_view::npos ? stop : stop - i)));
    if (stop == std::string_view::npos) break;
    i = stop + 1;
  }
  return fields;
}

// A time ("5m", "5ms", "0.005 s") or a current ("2u", "2uA"): numbers as SPICE writes
// them, with the column's unit or none. `decimal` is the file's decimal sign.
std::optional<double> tableNumber(std::string field, char decimal, std::string_view unit) {
  if (decimal == ',') {
    // This comes before the replacement, which would otherwise turn "1.000,5" into "1.000.5".
    if (field.find('.') != std::string::npos) return std::nullopt;
    std::replace(field.begin(), field.end(), ',', '.');
  }
  // "0.005 s": a blank before the unit.
  if (const std::size_t blank = field.find(' '); blank != std::string::npos)
    field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
  return spiceQuantity(field, unit);
}

// The file's decimal sign: a point, or a comma where the separator is not one; a file
// that holds both is refused at the first line that contradicts the other.
char decimalOf(const std::vector<CsvLine>& rows, char separator, const std::string& name) {
  if (separator == ',') return '.';
  struct Seen {
    int line = 0;
    std::string field;
  };
  std::optional<Seen> comma, point;
  for (const CsvLine& row : rows)
    for (std::size_t f = 0; f < std::min<std::size_t>(row.fields.size(), 2); ++f) {
      const std::string& field = row.fields[f];
      const bool hasComma = field.find(',') != std::string::npos;
      const bool hasPoint = field.find('.') != std::string::npos;
      if (hasComma && hasPoint) continue;  // "1.000,5": no number, refused as such
      if (hasComma && !comma) comma = Seen{row.line, field};
      if (hasPoint && !point) point = Seen{row.line, field};
      if (comma && point) {
        const bool commaLast = hasComma;
        const Seen& other = commaLast ? *point : *comma;
        refuse(name, row.line,
               "\"" + field + "\" has a decimal " + (commaLast ? "comma" : "point") + " where \"" +
                   other.field + "\" (line " + std::to_string(other.line) + ") has a decimal " +
                   (commaLast ? "point" : "comma") +
                   ": write every number of the table with the same one");
      }
    }
  return comma ? ',' : '.';
}

std::vector<TableRow> parseCsv(std::string_view text, const std::string& name) {
  std::vector<std::pair<int, std::string_view>> content;
  // The counter also runs over skipped lines, so the numbers match the file.
  for (int line = 1; !text.empty(); ++line) {
    const std::size_t newline = text.find('\n');
    const std::string_view raw = trim(text.substr(0, newline));
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (!raw.empty() && raw.front() != '#' && raw.front() != '*') content.emplace_back(line, raw);
  }
  const char separator = separatorOf(content);
  std::vector<CsvLine> rows;
  for (const auto& [line, raw] : content) rows.push_back({line, fieldsOf(raw, separator)});
  // A header: a first line whose first field is no number under either decimal sign.
  std::optional<CsvLine> header;
  // The decimal sign is not known yet, hence both tries. The header has to go before decimalOf
  // runs, or a point or comma in a column title would count as a decimal sign.
  if (!rows.empty() && !tableNumber(rows.front().fields[0], '.', "s") &&
      !tableNumber(rows.front().fields[0], ',', "s")) {
    header = rows.front();
    rows.erase(rows.begin());
  }
  const char decimal = decimalOf(rows, separator, name);
  std::vector<TableRow> table;
  for (const CsvLine& row : rows) {
    const CsvLine& model = header ? *header : rows.front();
    // Under the header "t,i" the row "0,5,1,2" is cut into four fields and refused, not read as 0
    // s and 5 A. Without a header, the first row sets the count.
    if (separator == ',' && row.fields.size() != model.fields.size())
      refuse(name, row.line,
             std::to_string(row.fields.size()) + " fields where " +
                 (header ? std::string("the header") : "line " + std::to_string(model.line)) +
                 " has " + std::to_string(model.fields.size()) +
                 ": a decimal comma between comma separators cannot be told apart; separate "
                 "the columns with ';' or a tab");
    if (row.fields.size() < 2)
      refuse(name, row.line, "expected a time and a current, found \"" + row.fields.front() + "\"");
    const std::optional<double> t = tableNumber(row.fields[0], decimal, "s");
    const std::optional<double> value = tableNumber(row.fields[1], decimal, "A");
    if (!t) refuse(name, row.line, "the time \"" + row.fields[0] + "\" is not a number");
    if (!value) refuse(name, row.line, "the current \"" + row.fields[1] + "\" is not a number");
    table.push_back({*t, *value, row.line});
  }
  return table;
}

}  // namespace

std::vector<TableRow> parseTable(std::string_view text, const std::string& name) {
  // A UTF-8 byte order mark, as some spreadsheets write, is no part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::string folded(text);
  for (char& c : folded) c = lower(c);
  // Found in the folded copy but used as an index into `text`, which works because folding keeps
  // the length.
  const std::size_t pwl = folded.find("pwl");
  std::vector<TableRow> rows;
  if (pwl != std::string::npos) {
    const std::size_t open = folded.find('(', pwl);
    rows = parsePwl(text, open == std::string::npos ? pwl + 3 : open + 1, name);
  } else {
    rows = parseCsv(text, name);
  }
  if (rows.empty()) throw ToolError(kExitBadInput, name + ": the table holds no point");
  return rows;
}

// Needs at least one row, as parseTable ensures, and given scale indexes that exist in the scale
// tables.
PointCurve pointCurveOf(const std::vector<TableRow>& rows, std::optional<int> timeScale,
                        std::optional<int> amplitudeScale, const std::string& name) {
  double peak = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Equal times pass both checks, so two rows at the same time make a jump.
    if (rows[i].t < 0)
      refuse(name, rows[i].line, "the time " + spiceNumber(rows[i].t) + " s is before 0");
    if (i > 0 && rows[i].t < rows[i - 1].t)
      refuse(name, rows[i].line,
             "the time " + spiceNumber(rows[i].t) + " s comes before the time " +
                 spiceNumber(rows[i - 1].t) + " s of line " + std::to_string(rows[i - 1].line) +
                 ": the times must not go back");
    peak = std::max(peak, std::fabs(rows[i].value));
  }
  const int slowest = 0;
  const int fastest = static_cast<int>(waveform::kTimeScales.size()) - 1;
  const double span = rows.back().t;
  PointCurve curve;
  if (timeScale) {
    curve.timeScale = *timeScale;
  } else {
    // Searches from the fastest scale down: a 3 ms table takes the first one with at least 0.3 ms
    // per division. If none is long enough, the slowest stays and the check below refuses the
    // table.
    curve.timeScale = slowest;
    for (int i = fastest; i >= slowest; --i)
      if (10 * waveform::timeScaleSeconds(i) >= span) {
        curve.timeScale = i;
        break;
      }
  }
  const double dt = waveform::timeScaleSeconds(curve.timeScale);
  if (span > 10 * dt) {
    // The times never go back, so testing the last row was enough, and this search is sure to find
    // a row.
    const auto last =
        std::find_if(rows.begin(), rows.end(), [&](const TableRow& r) { return r.t > 10 * dt; });
    refuse(name, last->line,
           "the time " + spiceNumber(last->t) + " s is past the end of a pass, " +
               spiceNumber(10 * dt) + " s at " + spiceNumber(dt) + " s per division" +
               (timeScale ? "" : " (the slowest time scale)"));
  }
  const int finest = static_cast<int>(waveform::kAmplitudeScales.size()) - 1;
  if (amplitudeScale) {
    curve.amplitudeScale = *amplitudeScale;
  } else {
    // Same search from the finest scale: a peak of 2 A needs at least 0.4 A per division, and a
    // table of zeros gets the finest.
    curve.amplitudeScale = 0;
    for (int i = finest; i >= 0; --i)
      if (5 * waveform::kAmplitudeScales[static_cast<std::size_t>(i)].amperesPerDivision >= peak) {
        curve.amplitudeScale = i;
        break;
      }
  }
  const double limit =
      5 *
      waveform::kAmplitudeScales[static_cast<std::size_t>(curve.amplitudeScale)].amperesPerDivision;
  for (const TableRow& row : rows)
    if (std::fabs(row.value) > limit)
      refuse(name, row.line,
             "the current " + spiceNumber(row.value) + " A is beyond the screen, " +
                 spiceNumber(limit) + " A either side" +
                 (amplitudeScale ? "" : " at the largest amplitude scale"));

  TZonePar& zone = curve.zone;
  zone.Ipt = 300;
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = 1;  // receiver: the current is the table's, sign and all
  // Played once: passShape takes only 1 as endless.
  zone.Dfnc[ZV_DFNC_CYCLE] = 0;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = curve.amplitudeScale;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = curve.timeScale;
  // A kind other than 0 makes passShape read Dpt as columns, not as segments of ten values.
  zone.Dfnc[ZV_DFNC_KIND] = 1;
  zone.ResInt = 1e15;  // what the editor stores for an ideal source
  for (int i = 0; i < 300; ++i) {
    // Thirty columns make a division, so column 299 lies one thirtieth of a division before the
    // end of the pass.
    const double t = i * dt / 30;  // the module's column time
    double value = waveform::kMissingValue;
    if (t >= rows.front().t && t <= rows.back().t) {
      // Finds the first row later than t, so of several rows at one time the last one counts. The
      // row before it is at or before t, which keeps the divisor below above zero.
      const auto after = std::upper_bound(
          rows.begin(), rows.end(), t, [](double time, const TableRow& r) { return time < r.t; });
      if (after == rows.end()) {
        value = rows.back().value;
      } else {
        const TableRow& a = *(after - 1);
        // Between (0 s, 0 A) and (2 ms, 4 A), t = 0.5 ms gives 0 + 4 * 0.25 = 1 A.
        value = a.value + (after->value - a.value) * ((t - a.t) / (after->t - a.t));
      }
      // Counts only columns within the table's span, so a column 0 set to zero below is left out.
      ++curve.columnsUsed;
    }
    zone.Dpt[static_cast<std::size_t>(i)] = value;
  }
  // Column 0 is where a pass ends up (the module leads the curve back to it): never empty.
  if (zone.Dpt[0] == waveform::kMissingValue) zone.Dpt[0] = 0;
  return curve;
}

std::optional<double> parseSpiceNumber(std::string_view token) {
  return spiceValue(token);
}

}  // namespace zorvanel::hosttool
