// Bexlumar's number texts: the notation the host's fields show and the user types.
//
// Reading accepts a decimal comma or a decimal point; writing always uses the comma and
// the shortest text that reads back to the same double. Both go through std::from_chars
// and std::to_chars, so the C locale of the process never matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zorvanel::bexlumar {

// Room for the exact (shortest round-trip) text of any double, terminating zero included:
// "-2,2250738585072014e-308" is 24 units.
inline constexpr std::size_t kExactTextCapacity = 25;

// The value of a number text, blanks around it ignored; NaN when it is not a number.
// A finite text beyond the double range reads as a signed infinity, one below the
// smallest subnormal as a signed zero (round to nearest, ties to even, as IEEE reads it).
double readNumber(std::u16string_view text);

// Writes the text of `value` and its terminating zero into `buffer`, never past its end,
// and returns the text's length. Nothing is written into an empty buffer. When the exact
// text does not fit, the value rounded to the most significant digits that fit is
// written instead; when no such text fits, an empty text.
std::size_t writeNumber(double value, std::span<char16_t> buffer);

// Brings the zero-terminated text held in `buffer` to its normal form in place: blanks
// around it removed, a decimal point turned into a comma. Returns true when the text is
// refused (not a number, or no terminating zero inside the buffer); the buffer is then
// left exactly as it was.
bool normaliseNumber(std::span<char16_t> buffer);

// The three functions as the module exports them, pointer and capacity checked here: a
// null pointer or a capacity below 1 reads as no number, is refused, or gets nothing.
double strElcToFloat(const char16_t* text);
bool strToStrElc(char16_t* buffer, std::int32_t capacity);
void floatToStrElc(double value, char16_t* buffer, std::int32_t capacity);

}  // namespace zorvanel::bexlumar
