/*
 * Checks the time and amplitude scale tables against their own labels: labelValue reads a label
 * back into a quantity, which must equal the number stored beside it. The table loops also carry
 * the previous entry's value, so the scales must fall strictly from one entry to the next. The
 * first and last entries are pinned separately, and the lookup by index must fall back to entry 0
 * outside the table.
 */
#include "waveform/scales.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

using zorvanel::waveform::kAmplitudeScales;
using zorvanel::waveform::kTimeScales;
using zorvanel::waveform::timeScaleOrFirst;

// The quantity a label shows, read back: digits and a point after the leading spaces,
// then the unit; `units` pairs each accepted unit with its factor.
struct Unit {
  std::u16string_view suffix;
  double factor;
};

// Returns -1 for a label it cannot read; no readable label gives that, as a minus sign is refused.
double labelValue(std::u16string_view label, std::initializer_list<Unit> units) {
  const std::size_t start = label.find_first_not_of(u' ');
  if (start == std::u16string_view::npos) return -1.0;
  for (const Unit& unit : units) {
    if (!label.ends_with(unit.suffix)) continue;
    const std::u16string_view number =
        label.substr(start, label.size() - start - unit.suffix.size());
    std::string ascii;
    for (const char16_t c : number) {
      if (c != u'.' && (c < u'0' || c > u'9')) return -1.0;
      ascii.push_back(static_cast<char>(c));
    }
    // The added 0 makes .1 read as 0.1, and keeps stod from throwing when there are no digits.
    return std::stod("0" + ascii) * unit.factor;
  }
  return -1.0;
}

TEST(Scales, TimeLabelsShowTheirSecondsInFiveUnits) {
  // Starts above the largest scale, 0.2, so the first comparison holds.
  double previous = 1.0;
  for (std::size_t i = 0; i < kTimeScales.size(); ++i) {
    const auto& scale = kTimeScales[i];
    EXPECT_EQ(scale.label.size(), 5u) << i;
    EXPECT_DOUBLE_EQ(labelValue(scale.label, {{u"mS", 1e-3}, {u"µS", 1e-6}}),
                     scale.secondsPerDivision)
        << i;
    EXPECT_LT(scale.secondsPerDivision, previous) << i;
    previous = scale.secondsPerDivision;
  }
  EXPECT_EQ(kTimeScales.front().secondsPerDivision, 0.2);
  EXPECT_EQ(kTimeScales.back().secondsPerDivision, 5e-7);
}

TEST(Scales, InfoTextLabelsDifferOnlyAtFiveMicroseconds) {
  for (std::size_t i = 0; i < kTimeScales.size(); ++i) {
    const auto& scale = kTimeScales[i];
    // The label has two leading spaces here and the info text three.
    if (i == 14) {
      EXPECT_EQ(scale.infoText, u"   5µS");
      EXPECT_EQ(std::u16string(u" ") + std::u16string(scale.label), scale.infoText);
    } else {
      EXPECT_EQ(scale.infoText, scale.label) << i;
    }
  }
}

TEST(Scales, AmplitudeLabelsShowTheirAmperesInFourUnits) {
  double previous = 10.0;
  for (std::size_t i = 0; i < kAmplitudeScales.size(); ++i) {
    const auto& scale = kAmplitudeScales[i];
    EXPECT_EQ(scale.label.size(), 4u) << i;
    EXPECT_DOUBLE_EQ(labelValue(scale.label, {{u"mA", 1e-3}, {u" A", 1.0}}),
                     scale.amperesPerDivision)
        << i;
    EXPECT_LT(scale.amperesPerDivision, previous) << i;
    previous = scale.amperesPerDivision;
  }
  EXPECT_EQ(kAmplitudeScales.front().label, u" 5 A");
  EXPECT_EQ(kAmplitudeScales.back().label, u".1mA");
}

// Addresses are compared, so an equal copy would not pass.
TEST(Scales, AnIndexOutsideTheTimeTableReadsAsTheFirst) {
  for (const std::int32_t index : {-1, 18, 1000})
    EXPECT_EQ(&timeScaleOrFirst(index), &kTimeScales[0]) << index;
  EXPECT_EQ(&timeScaleOrFirst(17), &kTimeScales[17]);
}

}  // namespace
