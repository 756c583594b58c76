// Number-text modules that differ from Bexlumar in one way, for the windows' failure
// paths: built without FloatToStrElc, without StrToStrElc, without StrElcToFloat, and with a
// StrToStrElc that also refuses number texts starting with '+'. What they do provide is
// Bexlumar's own code.
#include <cstdint>

#include "bexlumar/number_text_core.hpp"

#if defined(_WIN32)
#define ZV_VARIANT_EXPORT __declspec(dllexport)
#else
#define ZV_VARIANT_EXPORT __attribute__((visibility("default")))
#endif

namespace bexlumar = zorvanel::bexlumar;

extern "C" {

#if !defined(ZV_WITHOUT_FLOAT_TO_STR_ELC)
ZV_VARIANT_EXPORT void FloatToStrElc(double value, char16_t* buffer, std::int32_t capacity) {
  bexlumar::floatToStrElc(value, buffer, capacity);
}
#endif

#if !defined(ZV_WITHOUT_STR_ELC_TO_FLOAT)
ZV_VARIANT_EXPORT double StrElcToFloat(const char16_t* text) {
  return bexlumar::strElcToFloat(text);
}
#endif

#if !defined(ZV_WITHOUT_STR_TO_STR_ELC)
ZV_VARIANT_EXPORT std::uint8_t StrToStrElc(char16_t* buffer, std::int32_t capacity) {
#if defined(ZV_REFUSES_PLUS)
  if (buffer != nullptr && capacity > 0 && buffer[0] == u'+') return 1;
#endif
  return bexlumar::strToStrElc(buffer, capacity) ? 1 : 0;
}
#endif

}  // extern "C"
