// Numbers as SPICE writes them: a plain number with a decimal point, then a scale factor
// (t g meg k m u n p f mil, any case) and, after it, a unit. The command line, the tables
// and the netlists all read their numbers so.
#pragma once

#include <optional>
#include <string_view>

namespace zorvanel::hosttool {

// SPICE's own reading: any letters after the scale factor are a unit and are ignored
// ("1ms" and "1mA" are 1e-3, "5meg" is 5e6). Nothing for a token that is not a number.
[[nodiscard]] std::optional<double> spiceValue(std::string_view token);

// The stricter reading for a quantity of a known unit: after the number only a scale
// factor, the unit (`unit`, any case, or nothing) or both may follow, so that "1min" or
// "2x" is refused rather than read as 1e-3 or 2. Finite values only.
[[nodiscard]] std::optional<double> spiceQuantity(std::string_view token, std::string_view unit);

}  // namespace zorvanel::hosttool
