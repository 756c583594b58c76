// The time texts of the fields T1 and T2: hh:mm:ss:nnnnnnnnn, 18 characters, the time
// separator at positions 3, 6 and 9 (from 1). Both conversions keep their pieces in the
// working record, as the window's other operations read them there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UCouElec/working_record.hpp"

namespace zorvanel::editor {

inline constexpr std::size_t kTimeTextLength = 18;

// The integer an all-digit text holds, as the masked fields read: 0 for an empty text,
// any other character, or more digits than kMostDigits (no such field has that many).
inline constexpr std::size_t kMostDigits = 18;
std::int64_t digitsValue(std::u16string_view text);

// Seconds to a time text; every part is truncated toward zero (h1, M, S, Mi hold the
// parts afterwards). A time the 24-hour clock cannot show (24 hours or more, negative or
// not a number) is shown as 10 divisions at the current scale (v.Dt).
std::u16string MmSs(TVarDll& v, double T2b);

// A time text to seconds: 3600 h + 60 m + s + n * 1e-9 from the fixed positions, with no
// range check (99 minutes read as 5940 s). v.yd and v.s1 hold the sum and the last piece
// read. A piece that is not all digits (the masked field never gives one) reads as 0.
double FMmSs(TVarDll& v, std::u16string_view Str);

}  // namespace zorvanel::editor
