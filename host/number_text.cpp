/*
 * Looks up number-text functions by their exported names and formats a double with one of them.
 * Each look-up reads the module from libraryState() at that moment, so the result follows the
 * module stored last. formatNumber has the function write into the caller's buffer.
 */
#include "host/number_text.hpp"

#include <algorithm>

#include "host/library_state.hpp"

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
  // With no zero in the buffer, end is units_.end() and the view spans all of it.
  const auto end = std::find(units_.begin(), units_.end(), u'\0');
  return {units_.data(), static_cast<std::size_t>(end - units_.begin())};
}

std::u16string_view formatNumber(platform::FloatingPointScope& fp, FloatToStrElcFunction format,
                                 double value, NumberWorkBuffer& buffer) {
  fp.callOut([&] { format(value, buffer.data(), NumberWorkBuffer::kCapacity); });
  // The view points into the caller's buffer, so it holds only while that buffer lives unchanged.
  return buffer.text();
}

}  // namespace zorvanel
