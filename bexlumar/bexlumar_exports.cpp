// The module's three exports: thin wrappers that keep the caller's floating-point
// environment and never let an exception out.
#include "bexlumar/bexlumar_exports.h"

#include <limits>

#include "bexlumar/number_text_core.hpp"
#include "platform/boundary.hpp"
#include "platform/platform.hpp"

namespace bexlumar = zorvanel::bexlumar;
using zorvanel::guarded;
using zorvanel::platform::FloatingPointScope;

extern "C" {

double StrElcToFloat(const char16_t* text) {
  // The caller's environment may have exceptions unmasked; even an inexact step of the
  // conversion must not trap.
  const FloatingPointScope fp;
  return guarded(std::numeric_limits<double>::quiet_NaN(),
                 [&] { return bexlumar::strElcToFloat(text); });
}

std::uint8_t StrToStrElc(char16_t* buffer, std::int32_t capacity) {
  const FloatingPointScope fp;
  return guarded<std::uint8_t>(
      1, [&]() -> std::uint8_t { return bexlumar::strToStrElc(buffer, capacity) ? 1 : 0; });
}

void FloatToStrElc(double value, char16_t* buffer, std::int32_t capacity) {
  const FloatingPointScope fp;
  // On an exception the caller's buffer keeps whatever was reached.
  guarded([&] { bexlumar::floatToStrElc(value, buffer, capacity); });
}

}  // extern "C"
