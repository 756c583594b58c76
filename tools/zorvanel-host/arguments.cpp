/*
 * Turns the words after a command into checked, typed values. The constructor sorts them by the
 * command's OptionRule list into options_ and positional_, and the other methods only read these
 * two. The typed accessors build on text(): an absent option gives nullopt, a default or, for the
 * required ones, an error, while a value that does not parse or is out of range throws a ToolError
 * with kExitUsage. Language arguments are also held against the languages the library's resources
 * contain.
 */
#include "arguments.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "resources/resource_data.hpp"
#include "spice_number.hpp"
#include "tool_error.hpp"

namespace zorvanel::hosttool {

namespace {

struct LanguageCode {
  std::string_view code;
  std::uint16_t number;  // Windows primary language number
};
// The codes of the library's languages; the numbers are checked against the string table.
constexpr std::array<LanguageCode, 13> kLanguageCodes{{{"ar", 1},
                                                       {"zh", 4},
                                                       {"de", 7},
                                                       {"en", 9},
                                                       {"es", 10},
                                                       {"fr", 12},
                                                       {"he", 13},
                                                       {"it", 16},
                                                       {"ja", 17},
                                                       {"pt", 22},
                                                       {"ru", 25},
                                                       {"id", 33},
                                                       {"hi", 57}}};

// The library's resources have the last word: a code listed above is still refused when its number
// is not among them.
bool isLibraryLanguage(std::uint16_t number) {
  const auto languages = resources::languages();
  return std::find(languages.begin(), languages.end(), number) != languages.end();
}

}  // namespace

// Tries the letter codes first, then a plain decimal number. If the library has French, "fr" and
// "12" both give 12, while "FR", "12x" and "-12" give nullopt.
std::optional<std::uint16_t> languageNumber(std::string_view code) {
  for (const LanguageCode& entry : kLanguageCodes)
    if (entry.code == code && isLibraryLanguage(entry.number)) return entry.number;
  std::uint16_t number = 0;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
  // from_chars stops at the first character it cannot use, so end has to be the end of the text. A
  // number too large for 16 bits, such as 70000, comes back as an error.
  if (error == std::errc() && end == code.data() + code.size() && isLibraryLanguage(number))
    return number;
  return std::nullopt;
}

std::string languageList() {
  std::string list;
  for (const LanguageCode& entry : kLanguageCodes) {
    if (!list.empty()) list += ", ";
    list += std::string(entry.code) + " " + std::to_string(entry.number);
  }
  return list;
}

std::filesystem::path pathFromArgument(std::string_view text) {
  // The argument bytes are UTF-8 on Linux; the Windows build asks for UTF-8 arguments too.
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

Arguments::Arguments(std::string_view command, int argc, char** argv, int first,
                     std::initializer_list<OptionRule> rules)
    : command_(command) {
  for (int i = first; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A word shorter than three characters is positional, so a lone - or -- is kept as an
    // argument, and so is a word with a single dash such as -x.
    if (argument.size() < 3 || argument.substr(0, 2) != "--") {
      positional_.emplace_back(argument);
      continue;
    }
    // --name=value is --name value.
    const std::size_t equals = argument.find('=');
    // For --out=a=b the first equals sign is at index 5, so the name is the 3 characters from
    // index 2, "out", and the value is "a=b".
    const std::string_view name =
        argument.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    const std::string shown = "--" + std::string(name);
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const OptionRule& r) { return r.name == name; });
    if (rule == rules.end())
      throw ToolError(kExitUsage, "unknown option " + shown + " for " + command_ +
                                      " (see zorvanel-host " + command_ + " --help)");
    if (!rule->repeats && options_.contains(name))
      throw ToolError(kExitUsage, "option " + shown + " is given twice");
    std::string value;
    if (equals != std::string_view::npos) {
      if (!rule->takesValue) throw ToolError(kExitUsage, "option " + shown + " takes no value");
      value = argument.substr(equals + 1);
    } else if (rule->takesValue) {
      if (i + 1 >= argc) throw ToolError(kExitUsage, "option " + shown + " needs a value");
      // Takes the next word whatever it looks like, even one starting with --, and steps over it
      // so that the loop does not read it again.
      value = argv[++i];
    }
    // A flag is stored with an empty value so that has() finds it. Equal keys of a multimap stay
    // in insertion order, which gives all() its command-line order.
    options_.emplace(std::string(name), std::move(value));
  }
}

bool Arguments::has(std::string_view name) const {
  return options_.find(name) != options_.end();
}

std::optional<std::string> Arguments::text(std::string_view name) const {
  const auto found = options_.find(name);
  if (found == options_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> Arguments::all(std::string_view name) const {
  std::vector<std::string> values;
  const auto [first, last] = options_.equal_range(name);
  for (auto i = first; i != last; ++i) values.push_back(i->second);
  return values;
}

// Tells a missing option from an empty one: --out= is stored as empty text, which text() returns
// as a value and this method refuses.
std::string Arguments::required(std::string_view name) const {
  std::optional<std::string> value = text(name);
  if (!value) throw ToolError(kExitUsage, command_ + " needs --" + std::string(name));
  if (value->empty()) throw ToolError(kExitUsage, "--" + std::string(name) + " is empty");
  return *value;
}

std::filesystem::path Arguments::requiredPath(std::string_view name) const {
  return pathFromArgument(required(name));
}

std::optional<double> Arguments::positiveNumber(std::string_view name,
                                                std::string_view unit) const {
  const std::optional<std::string> value = text(name);
  if (!value) return std::nullopt;
  const std::optional<double> number = spiceQuantity(*value, unit);
  // Written as !(x > 0) rather than x <= 0 so that a NaN is refused as well.
  if (!number || !(*number > 0))
    throw ToolError(kExitUsage, "--" + std::string(name) + " " + *value +
                                    ": expected a number above 0, such as 0.001, 1e-3, 1m or 1" +
                                    (unit.empty() ? "k" : "m" + std::string(unit)) +
                                    " (a decimal point; SPICE's scale factors)");
  return *number;
}

std::optional<std::int64_t> Arguments::wholeNumber(std::string_view name, std::int64_t low,
                                                   std::int64_t high) const {
  const std::optional<std::string> value = text(name);
  if (!value) return std::nullopt;
  std::int64_t number = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  // The range test alone would not do: 12x stops early with 12, and a number past 64 bits leaves
  // number at 0, which may lie within the range.
  if (error != std::errc() || stop != end || number < low || number > high)
    throw ToolError(kExitUsage, "--" + std::string(name) + " " + *value +
                                    ": expected a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high));
  return number;
}

bool Arguments::timeDomainMode() const {
  const std::optional<std::string> mode = text("mode");
  if (!mode || *mode == "time") return true;
  if (*mode == "phasor") return false;
  throw ToolError(kExitUsage, "--mode " + *mode + ": expected time or phasor");
}

std::uint16_t Arguments::language() const {
  const std::optional<std::string> code = text("lang");
  // 9 is English in kLanguageCodes; this default does not pass through languageNumber.
  if (!code) return 9;
  if (const std::optional<std::uint16_t> number = languageNumber(*code)) return *number;
  throw ToolError(kExitUsage, "--lang " + *code + ": not one of the library's languages (" +
                                  languageList() + ")");
}

void Arguments::expectPositional(std::size_t count, std::string_view what) const {
  if (positional_.size() < count)
    throw ToolError(kExitUsage, command_ + " needs " + std::string(what));
  // positional_[count] is the first surplus word: with a count of 1 and two arguments, the message
  // names the second.
  if (positional_.size() > count)
    throw ToolError(kExitUsage, "unexpected argument " + positional_[count] + " for " + command_);
}

}  // namespace zorvanel::hosttool
