// The command line of zorvanel-host: a command, then options (`--name value` or
// `--name=value`, or a flag `--name`) and positional arguments in any order. Values are checked
// here, so that a bad one is refused, naming the option, before any module is loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvanel::hosttool {

struct OptionRule {
  std::string_view name;  // without the dashes
  bool takesValue;
  bool repeats = false;  // may be given more than once (see all())
};

class Arguments {
 public:
  // Splits argv[first..] by the rules of one command; throws a usage ToolError for an
  // unknown option, a missing value or an option given twice.
  Arguments(std::string_view command, int argc, char** argv, int first,
            std::initializer_list<OptionRule> rules);

  [[nodiscard]] bool has(std::string_view name) const;
  [[nodiscard]] const std::vector<std::string>& positional() const noexcept { return positional_; }

  // The option's text; `required` throws when it is missing.
  [[nodiscard]] std::optional<std::string> text(std::string_view name) const;
  // Every value of an option that may repeat, in command-line order.
  [[nodiscard]] std::vector<std::string> all(std::string_view name) const;
  [[nodiscard]] std::string required(std::string_view name) const;
  [[nodiscard]] std::filesystem::path requiredPath(std::string_view name) const;

  // A finite number above zero as SPICE writes it (a decimal point, never the locale's
  // comma; "1m", "10u", "1meg"), with or without `unit` after it ("1ms").
  [[nodiscard]] std::optional<double> positiveNumber(std::string_view name,
                                                     std::string_view unit = "") const;
  // A whole number in [low, high].
  [[nodiscard]] std::optional<std::int64_t> wholeNumber(std::string_view name, std::int64_t low,
                                                        std::int64_t high) const;
  // --mode time|phasor: true for time-domain mode (the default).
  [[nodiscard]] bool timeDomainMode() const;
  // --lang: a language code (en, fr, ...) or a Windows primary language number of one of
  // the library's 13 languages; English by default.
  [[nodiscard]] std::uint16_t language() const;
  // Refuses positional arguments beyond `count`, and fewer than `count`, naming `what`.
  void expectPositional(std::size_t count, std::string_view what) const;

 private:
  std::string command_;
  std::multimap<std::string, std::string, std::less<>> options_;
  std::vector<std::string> positional_;
};

// "en" -> 9, ... ; and the list for messages and --help ("ar 1, zh 4, ...").
[[nodiscard]] std::optional<std::uint16_t> languageNumber(std::string_view code);
[[nodiscard]] std::string languageList();

// A path given on the command line, UTF-8 on every platform.
[[nodiscard]] std::filesystem::path pathFromArgument(std::string_view text);

}  // namespace zorvanel::hosttool
