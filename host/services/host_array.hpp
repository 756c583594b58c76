// Checked access to the host's arrays.
//
// The host passes an array as the address of its own variable holding a pointer to the
// first element; the element count is the signed 64-bit value stored just before that
// element, and a null pointer is an empty array. Every access reads through the
// variable (the host may reallocate between two accesses) and checks the index first.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "zorvanel/zorvanel.h"

namespace zorvanel {

template <class Element>
class HostArray {
 public:
  explicit HostArray(Element* const* variable) noexcept : variable_(variable) {}

  // Number of elements; 0 for a missing variable, a null array or a count of 0 or less.
  [[nodiscard]] std::int64_t count() const noexcept {
    const Element* first = firstElement();
    return first == nullptr ? 0 : storedCount(first);
  }

  // The element at `index`, or null when the index is outside 0..count-1. Compared with
  // the count as stored: a count of 0 or less admits no index, and the test of a negative
  // index folds away for indices that cannot be negative (the records' 16-bit ones).
  [[nodiscard]] Element* at(std::int64_t index) const noexcept {
    Element* first = firstElement();
    if (first == nullptr) return nullptr;
    if (index < 0 || index >= rawCount(first)) return nullptr;
    return first + index;
  }

 private:
  // The count before `first`, as the host stored it.
  [[nodiscard]] static std::int64_t rawCount(const Element* first) noexcept {
    std::int64_t stored = 0;
    std::memcpy(&stored, reinterpret_cast<const unsigned char*>(first) - sizeof stored,
                sizeof stored);
    return stored;
  }

  // The count before `first`, a count of 0 or less read as 0.
  [[nodiscard]] static std::int64_t storedCount(const Element* first) noexcept {
    const std::int64_t stored = rawCount(first);
    return stored > 0 ? stored : 0;
  }

  [[nodiscard]] Element* firstElement() const noexcept {
    return variable_ == nullptr ? nullptr : *variable_;
  }

  Element* const* variable_;
};

using ComponentArray = HostArray<AComposant>;
using LibraryTable = HostArray<TabLibDll>;
using ParameterArray = HostArray<double>;
using OperationArray = HostArray<AOperation>;
using ValueArray = HostArray<double>;

// Whether a library table entry's name (an ASCII file name, zero-terminated when shorter
// than the field) is `lowerName` once lower-cased. Stops at the first unit that differs:
// the simulation's manager walk passes every other library's entry at each time step.
inline bool libraryNameIs(const TabLibDll& entry, std::u16string_view lowerName) noexcept {
  for (std::size_t i = 0; i < std::size(entry.Name); ++i) {
    char16_t unit = entry.Name[i];
    if (i == lowerName.size()) return unit == u'\0';
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit != lowerName[i]) return false;
  }
  return lowerName.size() == std::size(entry.Name);
}

// The zone a component was validated with; null for one never validated (RPtr 0).
inline TZonePar* zoneOf(const AComposant& component) noexcept {
  return reinterpret_cast<TZonePar*>(static_cast<std::uintptr_t>(component.RPtr));
}

}  // namespace zorvanel
