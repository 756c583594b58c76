/*
 * Checks that HostArray finds an element only when its index lies within the count stored ahead of
 * the elements, and gives null otherwise. Layout imitates that memory block.
 */
#include "host/services/host_array.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using zorvanel::HostArray;

// A host array as the host lays it: count, then the elements.
struct Layout {
  // The stored count is separate from the storage, so a test can claim zero or fewer elements
  // while one really exists.
  explicit Layout(std::int64_t storedCount, std::size_t elements) : words(1 + elements) {
    std::memcpy(words.data(), &storedCount, sizeof storedCount);
    // Points into words just behind the count, so it is valid only as long as that vector's
    // storage.
    first = reinterpret_cast<double*>(words.data() + 1);
  }
  std::vector<std::int64_t> words;
  double* first;
};

TEST(HostArray, IndexIsCheckedAgainstTheStoredCount) {
  Layout layout(3, 3);
  HostArray<double> array(&layout.first);
  EXPECT_EQ(array.count(), 3);
  EXPECT_EQ(array.at(0), layout.first);
  EXPECT_EQ(array.at(2), layout.first + 2);
  EXPECT_EQ(array.at(3), nullptr);
  EXPECT_EQ(array.at(-1), nullptr);
}

TEST(HostArray, NullVariableNullArrayAndNonPositiveCountsAreEmpty) {
  EXPECT_EQ(HostArray<double>(nullptr).at(0), nullptr);
  double* null = nullptr;
  EXPECT_EQ(HostArray<double>(&null).at(0), nullptr);
  for (const std::int64_t count : {0, -1, -1000}) {
    Layout layout(count, 1);
    HostArray<double> array(&layout.first);
    EXPECT_EQ(array.count(), 0) << count;
    EXPECT_EQ(array.at(0), nullptr) << count;
  }
}

TEST(HostArray, EveryAccessReadsThroughTheHostVariable) {
  Layout before(1, 1);
  Layout after(2, 2);
  double* variable = before.first;
  // The array is given the address of the variable, not its value, so it sees the later
  // assignment.
  HostArray<double> array(&variable);
  EXPECT_EQ(array.at(1), nullptr);
  variable = after.first;  // the host reallocated between two accesses
  EXPECT_EQ(array.at(1), after.first + 1);
}

}  // namespace
