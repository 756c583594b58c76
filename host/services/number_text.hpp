// The host's number-text functions (the module "bexlumar.dll" found at hand-over).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace zorvanel {

using StrElcToFloatFunction = double (*)(const char16_t* text);
using StrToStrElcFunction = std::uint8_t (*)(char16_t* buffer, std::int32_t capacity);
using FloatToStrElcFunction = void (*)(double value, char16_t* buffer, std::int32_t capacity);

// Each use looks its function up at that moment, in the module stored at hand-over; null
// when no module is known or it lacks the function (the caller then reports the error).
StrElcToFloatFunction findStrElcToFloat();
StrToStrElcFunction findStrToStrElc();
FloatToStrElcFunction findFloatToStrElc();

// The work buffer a caller lends the number-text functions: 5000 zero-filled units
// (10000 bytes) of its own, released when the caller returns.
class NumberWorkBuffer {
 public:
  static constexpr std::int32_t kCapacity = 5000;
  NumberWorkBuffer() : units_(kCapacity, u'\0') {}
  [[nodiscard]] char16_t* data() noexcept { return units_.data(); }
  // The zero-terminated text held, never past the buffer's end.
  [[nodiscard]] std::u16string_view text() const noexcept;

 private:
  std::vector<char16_t> units_;
};

// FloatToStrElc's text of `value`, written into `buffer`, called with the host's
// floating-point environment.
std::u16string_view formatNumber(platform::FloatingPointScope& fp, FloatToStrElcFunction format,
                                 double value, NumberWorkBuffer& buffer);

// The value of a text the user typed, as a window's validation reads it: the text, cut to
// 4999 units, is copied into `buffer`; StrToStrElc may rewrite it there; a text it
// refuses reads as "0". The buffer stays the caller's for the next field. NaN when the
// text is not a number. Both calls out run in the host's floating-point environment.
double readNumberText(platform::FloatingPointScope& fp, StrToStrElcFunction normalise,
                      StrElcToFloatFunction read, NumberWorkBuffer& buffer,
                      std::u16string_view text);

}  // namespace zorvanel
