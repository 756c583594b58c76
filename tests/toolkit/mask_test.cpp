#include <gtest/gtest.h>

#include "toolkit/controls.hpp"

namespace zorvanel::toolkit {
namespace {

constexpr const char* kCoefficient = "#9,9999e#9;1;0";
constexpr const char* kTime = "99:99:99:999999999;1;0";
constexpr const char* kDigit = "9;1;0";

TEST(EditMask, AnUntouchedFieldHoldsItsLiteralsAndReadsZeroElsewhere) {
  EXPECT_EQ(EditMask(kCoefficient).blankText(), u"00,0000e00");
  EXPECT_EQ(EditMask(kTime).blankText(), u"00:00:00:000000000");
  EXPECT_EQ(EditMask(kDigit).blankText(), u"0");
  EXPECT_EQ(EditMask(kCoefficient).length(), 10u);
  EXPECT_EQ(EditMask(kTime).length(), 18u);
}

TEST(EditMask, TypingGoesOnlyIntoPositionsTheMaskAdmits) {
  struct Case {
    const char* mask;
    std::u16string typed;
    std::u16string text;
  };
  // clang-format off
  const Case cases[] = {
      {kCoefficient, u"+1,5000e-3", u"+1,5000e-3"},   // literals typed where they stand
      {kCoefficient, u"+15000-3",   u"+1,5000e-3"},   // literals stepped over
      {kCoefficient, u"-2",         u"-2,0000e00"},   // the rest reads as 0
      {kCoefficient, u"1+",         u"10,0000e00"},   // a sign only where '#' stands
      {kCoefficient, u"x9.5",       u"09,5000e00"},   // a letter refused, the dot a separator
      {kCoefficient, u"9x5",        u"95,0000e00"},   // a letter refused
      {kTime,        u"01:02:05:500000000", u"01:02:05:500000000"},
      {kTime,        u"010205",     u"01:02:05:000000000"},
      {kTime,        u"12-34",      u"12:34:00:000000000"},
      {kTime,        u"0102055000000009999", u"01:02:05:500000000"},  // extra cut off
      {kDigit,       u"7",          u"7"},
      {kDigit,       u"+",          u"0"},
      {kDigit,       u"",           u"0"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " typed " << c.typed.size() << " units");
    EXPECT_EQ(EditMask(c.mask).type(c.typed), c.text);
  }
}

TEST(EditMask, AProgramTextIsFittedPositionByPosition) {
  const EditMask mask(kCoefficient);
  EXPECT_EQ(mask.fit(u"+0,0000e+0"), u"+0,0000e+0");
  EXPECT_EQ(mask.fit(u"+1.2345e+1"), u"+1,2345e+1");  // the literal is the mask's
  EXPECT_EQ(mask.fit(u"+1"), u"+1,0000e00");
  EXPECT_EQ(mask.fit(u"ab,cdefeghijk"), u"00,0000e00");
  MaskEdit field;
  field.mask = EditMask(kTime);
  field.setText(u"00:00:02:000000000");
  EXPECT_EQ(field.text, u"00:00:02:000000000");
}

TEST(EditMask, OnlyMaskCharactersAreEditable) {
  const EditMask mask("\\99#;1;_");
  EXPECT_FALSE(mask.editable(0));  // an escaped 9 is a literal
  EXPECT_TRUE(mask.admits(1, u'5'));
  EXPECT_FALSE(mask.admits(1, u'-'));
  EXPECT_TRUE(mask.admits(2, u'-'));
  EXPECT_FALSE(mask.admits(3, u'1'));  // past the end
  EXPECT_EQ(mask.blankText(), u"9__");
}

}  // namespace
}  // namespace zorvanel::toolkit
