/*
 * Finds number-text functions by name and runs them both ways, double to text and typed text to
 * double. The finders read the module from libraryState() at each call. formatNumber and
 * readNumberText call the pointers they are given without testing them, so the caller must rule
 * out null first.
 */
#include "host/services/number_text.hpp"

#include <algorithm>

#include "host/services/library_state.hpp"

namespace zorvanel {
namespace {

template <class Function>
Function find(const char* name) {
  return reinterpret_cast<Function>(
      platform::findFunction(libraryState().numberTextModule(), name));
}

}  // namespace

StrElcToFloatFunction findStrElcToFloat() {
  return find<StrElcToFloatFunction>("StrElcToFloat");
}
StrToStrElcFunction findStrToStrElc() {
  return find<StrToStrElcFunction>("StrToStrElc");
}
FloatToStrElcFunction findFloatToStrElc() {
  return find<FloatToStrElcFunction>("FloatToStrElc");
}

std::u16string_view NumberWorkBuffer::text() const noexcept {
  const auto end = std::find(units_.begin(), units_.end(), u'\0');
  return {units_.data(), static_cast<std::size_t>(end - units_.begin())};
}

std::u16string_view formatNumber(platform::FloatingPointScope& fp, FloatToStrElcFunction format,
                                 double value, NumberWorkBuffer& buffer) {
  fp.callOut([&] { format(value, buffer.data(), NumberWorkBuffer::kCapacity); });
  return buffer.text();
}

double readNumberText(platform::FloatingPointScope& fp, StrToStrElcFunction normalise,
                      StrElcToFloatFunction read, NumberWorkBuffer& buffer,
                      std::u16string_view text) {
  // One unit stays free for the zero: 6000 typed units are cut to 4999 and the zero lands at index
  // 4999.
  const std::size_t length =
      std::min(text.size(), static_cast<std::size_t>(NumberWorkBuffer::kCapacity - 1));
  char16_t* units = buffer.data();
  std::copy_n(text.begin(), length, units);
  units[length] = u'\0';
  // Must run before the read, which takes the text as rewritten in place; a non-zero return is the
  // refusal.
  const bool refused =
      fp.callOut([&] { return normalise(units, NumberWorkBuffer::kCapacity); }) != 0;
  // A refused text is replaced by the literal, so whatever normalise left in the buffer is not
  // read.
  return fp.callOut([&] { return read(refused ? u"0" : units); });
}

}  // namespace zorvanel
