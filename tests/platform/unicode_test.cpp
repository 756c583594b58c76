/*
 * Checks fromUtf8 and toUtf8 against each other and on broken input. Well-formed text must survive
 * both directions and set the valid flag. Malformed text must clear the flag and still yield
 * U+FFFD where the bad bytes stood.
 */
#include "platform/unicode.hpp"

#include <gtest/gtest.h>

namespace zorvanel::platform {
namespace {

TEST(Unicode, Utf8AndUtf16RoundTrip) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"Valider", u"Valider"},
      {"G\xC3\xA9n\xC3\xA9rateur", u"G\u00E9n\u00E9rateur"},
      {"500\xC2\xB5S", u"500\u00B5S"},      // the micro sign of the time labels
      {"\xE2\x96\xBE", u"\u25BE"},          // three bytes
      {"\xF0\x9F\x94\x8C", u"\U0001F50C"},  // a surrogate pair
      {"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    bool valid = false;
    EXPECT_EQ(fromUtf8(c.utf8, &valid), c.utf16);
    EXPECT_TRUE(valid);
    EXPECT_EQ(toUtf8(c.utf16), c.utf8);
  }
}

TEST(Unicode, MalformedInputBecomesTheReplacementCharacter) {
  const char* const malformed[] = {"\xC3", "\x80", "\xE2\x96", "\xED\xA0\x80", "\xFF"};
  for (const char* text : malformed) {
    SCOPED_TRACE(testing::Message() << std::string(text).size() << " bytes");
    // The flag starts at the opposite of the expected value, so a call that leaves it unwritten
    // fails.
    bool valid = true;
    const std::u16string wide = fromUtf8(text, &valid);
    EXPECT_FALSE(valid);
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(wide[0], u'\uFFFD');
  }
  // Only the stray lead byte is replaced: the z after it is kept.
  EXPECT_EQ(fromUtf8("a\xC3z"), u"a\uFFFDz");
  EXPECT_EQ(toUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");  // lone surrogate
}

}  // namespace
}  // namespace zorvanel::platform
