// Reading a fuzzer's bytes as the values a target needs: fixed-size values first, the
// rest as text. Short inputs read as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zorvanel::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <class T>
  T take() {
    T value{};
    const std::size_t n = size_ - at_ < sizeof value ? size_ - at_ : sizeof value;
    std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }
  // The bytes left, as 16-bit units (little-endian pairs).
  std::u16string restAsUnits() {
    std::u16string units;
    for (; at_ + 1 < size_; at_ += 2)
      units.push_back(static_cast<char16_t>(data_[at_] | (data_[at_ + 1] << 8)));
    at_ = size_;
    return units;
  }
  std::string_view restAsText() {
    std::string_view rest(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A failed property: libFuzzer reports the crash and keeps the input.
[[noreturn]] inline void propertyFailed() {
  __builtin_trap();
}

}  // namespace zorvanel::fuzz
