/*
 * Checks that HostTextWriter joins wide and narrow pieces within a capacity that includes the
 * terminator, and that text numbers from 1000 up give empty text.
 */
#include "host/services/texts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/services/library_state.hpp"

namespace {

using zorvanel::HostTextWriter;

// Reads up to the first zero, so it relies on the writer having terminated the text.
std::u16string written(const std::array<char16_t, 16>& buffer) {
  return std::u16string(buffer.data());
}

TEST(HostTextWriter, PiecesAreCutAtCapacityAndLaterPiecesAddNothing) {
  struct Case {
    std::int32_t capacity;
    std::u16string expected;
  };
  // With capacity 6, "abcd" fits, "ef" is cut to "e" and the terminator takes the last unit; "gh"
  // then adds nothing.
  for (const Case& c : {Case{1, u""}, Case{4, u"abc"}, Case{5, u"abcd"}, Case{6, u"abcde"},
                        Case{7, u"abcdef"}, Case{16, u"abcdefgh"}}) {
    std::array<char16_t, 16> buffer;
    buffer.fill(u'#');
    HostTextWriter out(buffer.data(), c.capacity);
    out << u"abcd" << std::string_view("ef") << u"gh";
    EXPECT_EQ(written(buffer), c.expected) << c.capacity;
    // Nothing beyond the capacity is touched.
    for (std::size_t i = static_cast<std::size_t>(c.capacity); i < buffer.size(); ++i)
      EXPECT_EQ(buffer[i], u'#') << c.capacity;
  }
}

TEST(HostTextWriter, CapacityBelowOneWritesNothing) {
  for (const std::int32_t capacity : {0, -5}) {
    // The old text must survive whole, without even a terminator at its start.
    std::array<char16_t, 4> buffer{u'x', u'y', u'z', 0};
    HostTextWriter(buffer.data(), capacity) << u"abc";
    EXPECT_EQ(std::u16string(buffer.data()), u"xyz");
  }
}

TEST(TextLookup, NumbersFromOneThousandAreEmpty) {
  zorvanel::libraryState().storeLanguage(12);
  using zorvanel::TextId;
  EXPECT_FALSE(zorvanel::text(TextId::kComponentName).empty());
  EXPECT_TRUE(zorvanel::text(TextId{1000}).empty());
  // The sum is 1360, a number well inside the empty range rather than at its edge.
  EXPECT_TRUE(zorvanel::text(TextId{9360 - 9000 + 1000}).empty());
}

}  // namespace
