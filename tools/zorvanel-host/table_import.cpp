#include "table_import.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "tool_error.hpp"
#include "waveform/evaluator.hpp"
#include "waveform/scales.hpp"
#include "waveform_export.hpp"

namespace zorvanel::hosttool {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

[[noreturn]] void refuse(const std::string& name, int line, const std::string& what) {
  throw ToolError(kExitBadInput, name + ":" + std::to_string(line) + ": " + what);
}

// A plain number (a decimal point, never the locale's comma), the whole field.
std::optional<double> plainNumber(std::string_view field) {
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A SPICE number: a plain number, then a scale factor (t g meg k m u n p f, any case) and
// any letters after it, which SPICE takes as a unit.
std::optional<double> spiceValue(std::string_view token) {
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  std::string rest(end, token.data() + token.size());
  for (char& c : rest) c = lower(c);
  if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return std::nullopt;
  double scale = 1;
  if (rest.starts_with("meg"))
    scale = 1e6;
  else if (rest.starts_with("mil"))
    scale = 25.4e-6;
  else if (!rest.empty()) {
    switch (rest.front()) {
      case 't':
        scale = 1e12;
        break;
      case 'g':
        scale = 1e9;
        break;
      case 'k':
        scale = 1e3;
        break;
      case 'm':
        scale = 1e-3;
        break;
      case 'u':
        scale = 1e-6;
        break;
      case 'n':
        scale = 1e-9;
        break;
      case 'p':
        scale = 1e-12;
        break;
      case 'f':
        scale = 1e-15;
        break;
      default:
        break;  // a unit alone ("s", "a")
    }
  }
  return value * scale;
}

std::vector<TableRow> parsePwl(std::string_view text, std::size_t start, const std::string& name) {
  std::vector<TableRow> rows;
  int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + start, '\n'));
  std::size_t i = start;
  // A time waiting for its value (GCC cannot follow an optional through this loop).
  bool pending = false;
  double pendingTime = 0;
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
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    if (c == '+' && lineStart) {  // a continuation line
      lineStart = false;
      ++i;
      continue;
    }
    lineStart = false;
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

std::vector<TableRow> parseCsv(std::string_view text, const std::string& name) {
  std::vector<TableRow> rows;
  int line = 0;
  bool seenContent = false;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++line;
    const std::string_view content = trim(raw);
    if (content.empty() || content.front() == '#' || content.front() == '*') continue;
    // Fields apart by commas, semicolons, tabs or spaces.
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i <= content.size()) {
      const std::size_t stop = content.find_first_of(",;\t ", i);
      const std::string_view field = trim(
          content.substr(i, stop == std::string_view::npos ? std::string_view::npos : stop - i));
      if (!(field.empty() && stop != std::string_view::npos && content[stop] == ' '))
        fields.push_back(field);
      if (stop == std::string_view::npos) break;
      i = stop + 1;
    }
    const bool first = !seenContent;
    seenContent = true;
    if (fields.size() < 2)
      refuse(name, line, "expected a time and a current, found \"" + std::string(content) + "\"");
    const std::optional<double> t = plainNumber(fields[0]);
    const std::optional<double> value = plainNumber(fields[1]);
    if (first && !t) continue;  // a header
    if (!t) refuse(name, line, "the time \"" + std::string(fields[0]) + "\" is not a number");
    if (!value)
      refuse(name, line, "the current \"" + std::string(fields[1]) + "\" is not a number");
    rows.push_back({*t, *value, line});
  }
  return rows;
}

}  // namespace

std::vector<TableRow> parseTable(std::string_view text, const std::string& name) {
  std::string folded(text);
  for (char& c : folded) c = lower(c);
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

PointCurve pointCurveOf(const std::vector<TableRow>& rows, std::optional<int> timeScale,
                        std::optional<int> amplitudeScale, const std::string& name) {
  double peak = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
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
    curve.timeScale = slowest;
    for (int i = fastest; i >= slowest; --i)
      if (10 * waveform::timeScaleSeconds(i) >= span) {
        curve.timeScale = i;
        break;
      }
  }
  const double dt = waveform::timeScaleSeconds(curve.timeScale);
  if (span > 10 * dt) {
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
  zone.Dfnc[ZV_DFNC_CYCLE] = 0;
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = curve.amplitudeScale;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = curve.timeScale;
  zone.Dfnc[ZV_DFNC_KIND] = 1;
  zone.ResInt = 1e15;  // what the editor stores for an ideal source
  for (int i = 0; i < 300; ++i) {
    const double t = i * dt / 30;  // the module's column time
    double value = waveform::kMissingValue;
    if (t >= rows.front().t && t <= rows.back().t) {
      const auto after = std::upper_bound(
          rows.begin(), rows.end(), t, [](double time, const TableRow& r) { return time < r.t; });
      if (after == rows.end()) {
        value = rows.back().value;
      } else {
        const TableRow& a = *(after - 1);
        value = a.value + (after->value - a.value) * ((t - a.t) / (after->t - a.t));
      }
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
