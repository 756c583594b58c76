// Bexlumar's number texts over any 16-bit text and any double: reading never fails, the
// normal form reads as the text it came from and a refused text is left as it was,
// writing stays inside its buffer, and an exact text reads back to the same double.
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "bexlumar/number_text_core.hpp"
#include "fuzz_input.hpp"

using namespace zorvanel;

namespace {

bool sameNumber(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const auto value = input.take<double>();
  const auto capacity = input.take<std::uint8_t>();
  const std::u16string text = input.restAsUnits();

  // A text ends at its first zero, as every caller hands it over.
  const std::u16string_view untilZero(text.data(), std::min(text.find(u'\0'), text.size()));
  const double read = bexlumar::readNumber(untilZero);

  // The text in a buffer of its own size plus a zero: normalised or left alone.
  std::vector<char16_t> buffer(text.begin(), text.end());
  buffer.push_back(u'\0');
  const std::vector<char16_t> original = buffer;
  const bool refused = bexlumar::normaliseNumber(buffer);
  if (refused && buffer != original) fuzz::propertyFailed();
  if (!refused) {
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    if (end == buffer.end()) fuzz::propertyFailed();
    const double normal = bexlumar::readNumber(
        std::u16string_view(buffer.data(), static_cast<std::size_t>(end - buffer.begin())));
    if (!sameNumber(normal, read)) fuzz::propertyFailed();
  }
  // Without a terminating zero inside the buffer the text is refused, untouched.
  if (!text.empty() && std::find(text.begin(), text.end(), u'\0') == text.end()) {
    std::vector<char16_t> unterminated(text.begin(), text.end());
    if (!bexlumar::normaliseNumber(unterminated)) fuzz::propertyFailed();
    if (!std::equal(unterminated.begin(), unterminated.end(), text.begin())) fuzz::propertyFailed();
  }

  // Writing: a guard unit after the buffer stays, the length is in range and terminated.
  std::vector<char16_t> out(static_cast<std::size_t>(capacity) + 1, u'\xBEEF');
  const std::size_t length = bexlumar::writeNumber(value, std::span(out.data(), capacity));
  if (out[capacity] != u'\xBEEF') fuzz::propertyFailed();
  if (capacity == 0) {
    if (length != 0) fuzz::propertyFailed();
  } else {
    if (length >= capacity || out[length] != u'\0') fuzz::propertyFailed();
    if (capacity >= bexlumar::kExactTextCapacity && std::isfinite(value) &&
        !sameNumber(bexlumar::readNumber(std::u16string_view(out.data(), length)), value))
      fuzz::propertyFailed();
  }

  // The exports' checked forms, with the text and with nothing.
  (void)bexlumar::strElcToFloat(buffer.data());
  (void)bexlumar::strElcToFloat(nullptr);
  (void)bexlumar::strToStrElc(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  (void)bexlumar::strToStrElc(nullptr, 5000);
  bexlumar::floatToStrElc(value, out.data(), capacity);
  if (out[capacity] != u'\xBEEF') fuzz::propertyFailed();
  bexlumar::floatToStrElc(value, nullptr, -1);
  return 0;
}
