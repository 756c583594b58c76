// The string table generator on texts that break careless escaping, read back from the
// generated C++ table and, on Windows, from the STRINGTABLE the resource compiler made of
// the generated script (this program holds only that table).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

#include "resources/resource_data.hpp"

// Generated from hostile_strings.tsv into its own namespace.
namespace zorvanel::resources::hostile {
std::span<const StringEntry> stringTable();
std::span<const std::uint16_t> languages();
}  // namespace zorvanel::resources::hostile

namespace {

using zorvanel::resources::StringEntry;

// What hostile_strings.tsv holds, written as C++ literals.
constexpr std::array<StringEntry, 18> kExpected{{
    {9001, u"Say \"hi\" and \"\"twice\"\""},
    {9002, u"back\\slash and a trailing \\"},
    {9003, u"semi;colon [open] close] ["},
    {9004, u"${NOT_A_VARIABLE} @NOT_A_VARIABLE@ $ENV{HOME} #hash"},
    {9005, u"\\x41 \\u0041 \\n \\\""},
    {9006, u"\U0001D11E clef, \U0001F600 face"},
    {9007, u"  two spaces each side  "},
    {9008, u"'single' // not /* a comment */"},
    {9009, u"trigraph ?\?/ ?\?= ?\?("},
    {12001, u"Dis \"bonjour\""},
    {12002, u"\\"},
    {12003, u";;"},
    {12004, u"@x@ ${y}"},
    {12005, u"\\t"},
    {12006, u"\u00e9\u00e8\u00ea \u4e2d\u6587 \u05e2\u05d1\u05e8\u05d9\u05ea"},
    {12007, u" "},
    {12008, u"*/ /* //"},
    {12009, u"quote at the end \""},
}};

TEST(GeneratedStrings, CppTableKeepsEveryCharacter) {
  const auto table = zorvanel::resources::hostile::stringTable();
  ASSERT_EQ(table.size(), kExpected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].id, kExpected[i].id) << i;
    EXPECT_EQ(table[i].text, kExpected[i].text) << kExpected[i].id;
  }
  const auto languages = zorvanel::resources::hostile::languages();
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[0], 9);
  EXPECT_EQ(languages[1], 12);
}

#ifdef _WIN32
TEST(GeneratedStrings, ResourceTableKeepsEveryCharacter) {
  for (const StringEntry& expected : kExpected) {
    const wchar_t* text = nullptr;
    const int length =
        LoadStringW(GetModuleHandleW(nullptr), expected.id, reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_GT(length, 0) << expected.id;
    const std::u16string_view loaded(reinterpret_cast<const char16_t*>(text),
                                     static_cast<std::size_t>(length));
    EXPECT_EQ(loaded, expected.text) << expected.id;
  }
}
#endif

}  // namespace
