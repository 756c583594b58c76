// The string table as compiled into the library, and as the platform layer serves it (on
// Windows that is the STRINGTABLE resource of the program, read back by LoadStringW).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "resources/resource_data.hpp"
#include "testhost/test_host.hpp"

namespace {

using zorvanel::resources::StringEntry;

// An identifier is language * 1000 + number, so text 360 in language 9 is 9360. The order matters
// here, since the library's list is compared element by element.
constexpr std::array<std::uint16_t, 13> kLanguages{1, 4, 7, 9, 10, 12, 13, 16, 17, 22, 25, 33, 57};
// Each number is below 1000, so an identifier splits back into language and number without doubt.
// The largest, 57710, still fits the 16 bits of a resource identifier.
constexpr std::array<std::uint16_t, 52> kNumbers{
    1,   2,   49,  51,  168, 190, 211, 242, 273, 330, 331, 332, 333, 334, 335, 341, 342, 343,
    344, 345, 348, 349, 350, 351, 352, 353, 354, 360, 361, 362, 366, 650, 651, 652, 653, 654,
    655, 656, 657, 658, 659, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710};
constexpr std::uint32_t kEnglish = 9;
constexpr std::uint32_t kFrench = 12;

// The table's text of (language, n), found without the platform's search.
std::u16string_view tableText(std::uint32_t language, std::uint32_t n) {
  for (const StringEntry& entry : zorvanel::resources::stringTable()) {
    if (entry.id == language * 1000 + n) return entry.text;
  }
  // The failure is not fatal: the caller goes on with an empty text, and the message names the
  // entry that is absent.
  ADD_FAILURE() << "no text " << n << " in language " << language;
  return {};
}

using zorvanel::testhost::utf8;

// A text of nothing but spaces counts in full, and an empty one gives 0; without the test, the
// result would be npos.
std::size_t leadingSpaces(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(u' ');
  return first == std::u16string_view::npos ? text.size() : first;
}

// For " Bornes de temps ", 17 characters long, the last letter is at index 15, which leaves 17 - 1
// - 15 = 1 space.
std::size_t trailingSpaces(std::u16string_view text) {
  const std::size_t last = text.find_last_not_of(u' ');
  return last == std::u16string_view::npos ? text.size() : text.size() - 1 - last;
}

TEST(StringTable, IsSortedByIdentifierWithoutRepeats) {
  const auto table = zorvanel::resources::stringTable();
  // The comparison is >= rather than >, so two equal identifiers in a row are found as well as a
  // step down.
  const auto unordered =
      std::adjacent_find(table.begin(), table.end(),
                         [](const StringEntry& a, const StringEntry& b) { return a.id >= b.id; });
  // The message is evaluated only on failure, when the iterator points at a real entry; on success
  // it is the end and must not be dereferenced.
  EXPECT_EQ(unordered, table.end()) << "out of order at " << unordered->id;
}

TEST(StringTable, HoldsTheThirteenLanguages) {
  const auto languages = zorvanel::resources::languages();
  // Given both ends of both ranges, std::equal also compares their lengths, so a missing or extra
  // language fails.
  EXPECT_TRUE(std::equal(languages.begin(), languages.end(), kLanguages.begin(), kLanguages.end()));
}

TEST(StringTable, EveryLanguageHasExactlyTheListedNumbers) {
  const auto table = zorvanel::resources::stringTable();
  for (const StringEntry& entry : table) {
    // Undoes the numbering: 9360 / 1000 is language 9, and 9360 % 1000 is text 360.
    const auto language = static_cast<std::uint16_t>(entry.id / 1000);
    const auto n = static_cast<std::uint16_t>(entry.id % 1000);
    EXPECT_NE(std::find(kLanguages.begin(), kLanguages.end(), language), kLanguages.end())
        << entry.id;
    EXPECT_NE(std::find(kNumbers.begin(), kNumbers.end(), n), kNumbers.end()) << entry.id;
    EXPECT_FALSE(entry.text.empty()) << entry.id;
  }
  // With identifiers unique (above), the count makes the set complete.
  EXPECT_EQ(table.size(), kLanguages.size() * kNumbers.size());
}

TEST(StringTable, FrenchAndEnglishTextsAreExact) {
  struct Case {
    std::uint32_t n;
    std::u16string_view french;
    std::u16string_view english;
  };
  constexpr Case kCases[] = {
      {1, u"G\u00e9n\u00e9rateur", u"Generator"},
      {2, u"R interne", u"Internal R"},
      {49, u"&Quitter", u"E&xit"},
      {51, u"Message d'erreur", u"Error message"},
      {190, u" Aucune", u" None"},
      {242, u"&Annuler", u"&Cancel"},
      {273, u"&Valider", u"O&k"},
      {330, u"Outils", u"Tools"},
      {332, u"R\u00e9initialiser FONC", u"Initialize FONC"},
      {333, u"P\u00e9riode", u"Frequency"},
      {341, u" Bornes de temps ", u" time bounds "},
      {348, u" Temps/Div ", u" Time/Part "},
      {352, u"&Enregistrer", u"&Save"},
      {353, u"Valeur trop grande ou trop petite", u"Too large or too small value"},
      {360, u"Source de courant", u"Generator of current"},
      {362, u" Ampli. de courant ", u" Ampli. of current "},
      {366, u" Amp\u00e9re/Div ", u" Ampere/Part "},
  };
  // Each text is checked twice, straight from the table and through the platform's loadString, so
  // a failure shows whether the text or the lookup is wrong.
  for (const Case& c : kCases) {
    EXPECT_EQ(tableText(kFrench, c.n), c.french) << c.n;
    EXPECT_EQ(tableText(kEnglish, c.n), c.english) << c.n;
    EXPECT_EQ(zorvanel::platform::loadString(kFrench * 1000 + c.n), c.french) << c.n;
    EXPECT_EQ(zorvanel::platform::loadString(kEnglish * 1000 + c.n), c.english) << c.n;
  }
}

TEST(StringTable, FunctionNamesAreTheSameInEveryLanguage) {
  constexpr std::array<std::u16string_view, 10> kNames{u"Exp",   u"Ln",   u"Cos", u"Sin",  u"Abs",
                                                       u"Log10", u"Log2", u"Sqr", u"Sqrt", u"/#"};
  for (const std::uint16_t language : kLanguages) {
    for (std::uint32_t i = 0; i < kNames.size(); ++i) {
      // The names take the numbers 650 to 659 in the order of kNames: 650 is Exp and 659 is "/#".
      EXPECT_EQ(tableText(language, 650 + i), kNames[i]) << language << " " << 650 + i;
    }
  }
}

// The captions sit in group boxes and buttons laid out for the English and French texts:
// edge spaces and accelerators must be where theirs are, in every language.
TEST(StringTable, EdgeSpacesAndAcceleratorsFollowTheEnglish) {
  for (const std::uint16_t n : kNumbers) {
    const std::u16string_view english = tableText(kEnglish, n);
    const auto ampersands = std::count(english.begin(), english.end(), u'&');
    for (const std::uint16_t language : kLanguages) {
      const std::u16string_view text = tableText(language, n);
      SCOPED_TRACE(testing::Message()
                   << "language " << language << ", text " << n << " " << utf8(text));
      EXPECT_EQ(leadingSpaces(text), leadingSpaces(english));
      EXPECT_EQ(trailingSpaces(text), trailingSpaces(english));
      // The number of ampersands must agree too, so a translation may neither drop an accelerator
      // nor gain a stray one.
      EXPECT_EQ(std::count(text.begin(), text.end(), u'&'), ampersands);
      // An accelerator marks the character after it.
      if (ampersands > 0) {
        const std::size_t at = text.find(u'&');
        // An ampersand at the very end would mark nothing, and the fatal check keeps the next line
        // within the text. In "E&xit" the ampersand is at 1 and marks the x at 2.
        ASSERT_LT(at + 1, text.size());
        EXPECT_NE(text[at + 1], u' ');
      }
    }
  }
}

// A sentence copied from the English into another language is a missing translation.
TEST(StringTable, SentencesAreTranslated) {
  // Only some numbers are held to this, because other texts may rightly match the English: the
  // function names from 650 on must even be the same everywhere.
  for (const std::uint32_t n : {51u, 242u, 349u, 351u, 353u, 360u}) {
    const std::u16string_view english = tableText(kEnglish, n);
    for (const std::uint16_t language : kLanguages) {
      // English would always equal itself.
      if (language == kEnglish) continue;
      EXPECT_NE(tableText(language, n), english) << "language " << language << ", text " << n;
    }
  }
}

TEST(LoadString, GivesTheTableTextForEveryEntry) {
  for (const StringEntry& entry : zorvanel::resources::stringTable()) {
    // On Windows this compares two separate copies, the program's string resource and the compiled
    // table; a mismatch is printed as UTF-8 so that it can be read.
    EXPECT_EQ(zorvanel::platform::loadString(entry.id), entry.text)
        << entry.id << " expected " << utf8(entry.text) << ", got "
        << utf8(zorvanel::platform::loadString(entry.id));
  }
}

// The identifiers miss in different ways: 0 and 1 have no language part, 9003 and 9367 are gaps in
// the numbers of a language that exists, 8360 and 11360 pair a used number with languages the
// table lacks, and 58001 lies just past the last language.
TEST(LoadString, MissingIdentifiersAreEmpty) {
  // 74896 is 9360 + 65536: resource identifiers are 16 bits and must not alias.
  for (const std::uint32_t id : {0u, 1u, 9000u, 9003u, 9367u, 9999u, 8360u, 11360u, 12367u, 57660u,
                                 58001u, 65535u, 74896u, 0xFFFFFFFFu}) {
    EXPECT_TRUE(zorvanel::platform::loadString(id).empty()) << id;
  }
}

}  // namespace
