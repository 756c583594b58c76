// The module's three exports: thin wrappers that keep the caller's floating-point
// environment and never let an exception out.
#include "platform/bexlumar/bexlumar_exports.h"

#include <limits>

#include "platform/bexlumar/number_text_core.hpp"
#include "platform/platform.hpp"

namespace bexlumar = zorvanel::bexlumar;
using zorvanel::platform::FloatingPointScope;

extern "C" {

double StrElcToFloat(const char16_t* text) {
  // The caller's environment may have exceptions unmasked; even an inexact step of the
  // conversion must not trap.
  const FloatingPointScope fp;
  try {
    return bexlumar::strElcToFloat(text);
  } catch (...) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

std::uint8_t StrToStrElc(char16_t* buffer, std::int32_t capacity) {
  const FloatingPointScope fp;
  try {
    return bexlumar::strToStrElc(buffer, capacity) ? 1 : 0;
  } catch (...) {
    return 1;
  }
}

void FloatToStrElc(double value, char16_t* buffer, std::int32_t capacity) {
  const FloatingPointScope fp;
  try {
    bexlumar::floatToStrElc(value, buffer, capacity);
  } catch (...) {
    // Nothing sensible to write; the caller's buffer keeps whatever was reached.
  }
}

}  // extern "C"
