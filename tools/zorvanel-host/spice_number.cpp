#include "spice_number.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace zorvanel::hosttool {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct Factor {
  std::string_view name;
  int exponent;  // a power of ten; "mil" alone is not one
};
// Longest names first: "meg" and "mil" before "m".
constexpr int kMil = 99;
constexpr std::array<Factor, 11> kFactors{{{"meg", 6},
                                           {"mil", kMil},
                                           {"t", 12},
                                           {"g", 9},
                                           {"k", 3},
                                           {"m", -3},
                                           {"u", -6},
                                           {"\xc2\xb5", -6},  // the micro sign
                                           {"n", -9},
                                           {"p", -12},
                                           {"f", -15}}};

// A number as from_chars reads it (an optional plus sign allowed), and what follows it,
// lower-cased.
struct Split {
  std::string_view number;
  std::string rest;
};

std::optional<Split> split(std::string_view token) {
  std::string_view text = token;
  if (!text.empty() && text.front() == '+') {  // from_chars takes no plus sign
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || !std::isfinite(value)) return std::nullopt;
  Split parts{text.substr(0, static_cast<std::size_t>(end - text.data())),
              std::string(end, text.data() + text.size())};
  for (char& c : parts.rest) c = lower(c);
  return parts;
}

// The scale factor at the start of `rest`, removed from it; 0 for none.
int takeFactor(std::string& rest) {
  for (const Factor& factor : kFactors)
    if (rest.starts_with(factor.name)) {
      rest.erase(0, factor.name.size());
      return factor.exponent;
    }
  return 0;
}

// The number times 10^exponent, rounded once: "10u" is the double nearest 1e-5, as "10e-6"
// reads, not 10 times the double nearest 1e-6.
std::optional<double> scaled(std::string_view number, int exponent) {
  double value = 0;
  if (exponent == kMil) {
    std::from_chars(number.data(), number.data() + number.size(), value);
    value *= 25.4e-6;
  } else {
    std::string text(number);
    const std::size_t e = text.find_first_of("eE");
    long long power = exponent;
    if (e != std::string::npos) {
      // The number's own exponent, its sign a plus perhaps ("1.5e+3").
      const std::size_t digits = e + 1 < text.size() && text[e + 1] == '+' ? e + 2 : e + 1;
      long long own = 0;
      std::from_chars(text.data() + digits, text.data() + text.size(), own);
      power += own;
      text.resize(e);
    }
    text += "e" + std::to_string(power);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

bool letters(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::optional<double> spiceValue(std::string_view token) {
  std::optional<Split> parts = split(token);
  if (!parts) return std::nullopt;
  const int exponent = takeFactor(parts->rest);
  if (!letters(parts->rest)) return std::nullopt;
  return scaled(parts->number, exponent);
}

std::optional<double> spiceQuantity(std::string_view token, std::string_view unit) {
  std::optional<Split> parts = split(token);
  if (!parts) return std::nullopt;
  std::string folded(unit);
  for (char& c : folded) c = lower(c);
  // The unit alone first: "1s" is a second, never a scale factor.
  int exponent = 0;
  if (parts->rest != folded) exponent = takeFactor(parts->rest);
  if (!parts->rest.empty() && parts->rest != folded) return std::nullopt;
  return scaled(parts->number, exponent);
}

}  // namespace zorvanel::hosttool
