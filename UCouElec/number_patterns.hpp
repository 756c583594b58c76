// The editor's number patterns (the original toolkit's format strings), written with
// std::to_chars and the user's decimal separator, whatever the process's C locale.
#pragma once

#include <optional>
#include <string>

namespace zorvanel::editor {

// The readouts' pattern "00.00e-00": a mantissa of exactly two integer digits and two
// decimals, the letter e, a minus sign only for a negative exponent, at least two
// exponent digits. The value is first taken to 15 significant digits, as the pattern
// always read it, and then rounded half away from zero; a mantissa that rounds to 100
// moves the exponent up. 0.0123 -> "12.30e-03", 12345 -> "12.35e03", 0 -> "00.00e00".
// A value that is not finite (no readout ever gets one) gives "0".
std::u16string readoutText(double value, char16_t decimalSeparator);

// A coefficient put back into its field, in the pattern "+0.0000e+0;-0.0000e+0": a sign,
// one digit, four decimals, the letter e and a signed exponent of at least one digit,
// rounded as the readouts are. 1.5 -> "+1.5000e+0", -0.00025 -> "-2.5000e-4",
// 0 -> "+0.0000e+0". No text for a value the field's mask cannot hold: not finite, or an
// exponent (after rounding) outside -9 to 9.
std::optional<std::u16string> coefficientText(double value, char16_t decimalSeparator);

}  // namespace zorvanel::editor
