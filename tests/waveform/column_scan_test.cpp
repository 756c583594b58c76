/*
 * Checks the searches that find the nearest stored columns around a position in a 300-column
 * curve. For mixed patterns two plain loops give the reference answer; for a lone column it
 * follows directly from the two positions. The previous column is sought strictly below the start
 * and the next one from the start upwards, with 0 and 300 as the answers when nothing is found.
 */
#include "waveform/column_scan.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using zorvanel::waveform::kMissingValue;
namespace detail = zorvanel::waveform::detail;

using Curve = std::array<double, 300>;

int naiveNext(const Curve& curve, int from) {
  for (int i = from; i < 300; ++i)
    if (curve[static_cast<std::size_t>(i)] != kMissingValue) return i;
  return 300;
}

// Stops before column 0, since 0 is also the answer for nothing found: a curve with only column 0
// stored and one with none stored give the same result.
int naivePrevious(const Curve& curve, int from) {
  for (int i = from; i >= 1; --i)
    if (curve[static_cast<std::size_t>(i)] != kMissingValue) return i;
  return 0;
}

struct Case {
  const char* name;
  std::vector<int> stored;
};

// Stored columns on either side of the 4- and 32-column steps, at the ends, side by side,
// and none at all; values that are close to 10000 or not numbers are stored points.
TEST(ColumnScan, EveryScanFindsTheNearestStoredColumns) {
  const Case cases[] = {
      {"none", {}},
      {"the editor's ends", {0, 299}},
      {"column 0 only", {0}},
      {"column 1 only", {1}},
      {"column 299 only", {299}},
      {"dense", {}},
      {"block edges", {31, 32, 33, 63, 64, 127, 128, 255, 256}},
      {"lane edges", {3, 4, 7, 8, 267, 268, 271, 272, 295, 296}},
      {"every 7th", {}},
      {"pairs far apart", {40, 41, 200, 201}},
      {"ends of the 12 + 32k blocks",
       {11, 12, 43, 44, 75, 76, 107, 108, 139, 140, 171, 172, 203, 204, 235, 236, 267, 268}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curve curve;
    curve.fill(kMissingValue);
    std::vector<int> stored = c.stored;
    if (std::string(c.name) == "dense")
      for (int i = 0; i < 300; ++i) stored.push_back(i);
    if (std::string(c.name) == "every 7th")
      for (int i = 0; i < 300; i += 7) stored.push_back(i);
    // Each of these differs from kMissingValue, so each marks a stored column. The NaN is the
    // special one: it compares unequal to everything, so a scan has to count an unordered compare
    // as stored.
    const double near[] = {std::nextafter(kMissingValue, 0.0),
                           -kMissingValue,
                           0.0,
                           -0.0,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
    for (std::size_t k = 0; k < stored.size(); ++k)
      curve[static_cast<std::size_t>(stored[k])] = near[k % std::size(near)];
    for (int first = 1; first <= 300; ++first) {
      SCOPED_TRACE(first);
      const int previous = first <= 1 ? 0 : naivePrevious(curve, first - 1);
      const int next = naiveNext(curve, first);
      for (const auto scan : {detail::storedNeighbours, detail::wideStoredNeighbours,
                              detail::portableStoredNeighbours}) {
        const detail::StoredNeighbours found = scan(curve.data(), first);
        EXPECT_EQ(found.previous, previous);
        EXPECT_EQ(found.next, next);
      }
    }
  }
}

// One stored column anywhere, seen from every position: each column's place in the packed
// compares is found on both sides.
TEST(ColumnScan, ALoneColumnIsFoundFromEveryPosition) {
  // Starts at 1 because a previous column of 0 looks the same as none found.
  for (int stored = 1; stored < 300; ++stored) {
    SCOPED_TRACE(stored);
    Curve curve;
    curve.fill(kMissingValue);
    curve[static_cast<std::size_t>(stored)] = -1.5;
    for (int first = 1; first <= 300; ++first) {
      // With column 5 stored, a start of 5 gives {0, 5} and a start of 6 gives {5, 300}.
      const detail::StoredNeighbours expected{first > stored ? stored : 0,
                                              first <= stored ? stored : 300};
      for (const auto scan : {detail::wideStoredNeighbours, detail::portableStoredNeighbours}) {
        const detail::StoredNeighbours found = scan(curve.data(), first);
        ASSERT_EQ(found.previous, expected.previous) << "from " << first;
        ASSERT_EQ(found.next, expected.next) << "from " << first;
      }
    }
  }
}

}  // namespace
