// One CSV row of numbers, built in place: the tool's CSV files all write their rows so.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorvanel::hosttool {

// `t` as to_chars(general, 12) writes it, into [out, end) (at least 32 characters);
// returns the end of the text. The times of a run, from 1e-4 to below 1e11, take a path of
// integer digits several times faster than to_chars, with the same text: where that path
// cannot be sure of the rounding, to_chars itself writes the number.
char* writeTime12(char* out, char* end, double t);

// One CSV row built in place: numbers through to_chars, never the C locale.
class CsvRow {
 public:
  // Time with 12 significant digits (k * h carries rounding noise below that).
  void time(double t) {
    length_ = static_cast<std::size_t>(writeTime12(cursor(), end(), t) - text_);
  }
  // Time in its shortest exact form, where points a picosecond apart must stay apart.
  void exactTime(double t) { put(std::to_chars(cursor(), end(), t)); }
  // Values in their shortest exact form; a missing one is an empty field.
  void value(double v, bool present = true) {
    text_[length_++] = ',';
    if (present) put(std::to_chars(cursor(), end(), v));
  }
  [[nodiscard]] std::string_view finish() {
    text_[length_++] = '\n';
    const std::string_view row(text_, length_);
    length_ = 0;
    return row;
  }

 private:
  char* cursor() { return text_ + length_; }
  char* end() { return text_ + sizeof text_ - 2; }
  void put(std::to_chars_result result) { length_ = static_cast<std::size_t>(result.ptr - text_); }

  char text_[256];
  std::size_t length_ = 0;
};

}  // namespace zorvanel::hosttool
