// The frame exports through the loaded module: hand-over, identity, symbol and name.
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "resources/resource_data.hpp"
#include "tests/host/exports/fixture.hpp"

namespace zorvanel::contract {
namespace {

using Frame = LoadedLibrary;

// The buffer is filled with # so that a missing terminator shows up in the result. It holds 64
// units, so the capacity passed must not be larger.
std::u16string componentName(const ZorvanelExports& api, std::uint16_t language,
                             std::int32_t capacity = 64) {
  std::array<char16_t, 64> buffer;
  buffer.fill(u'#');
  api.GetCompo(buffer.data(), capacity, language, 0);
  return textAt(buffer.data(), buffer.size());
}

// An id is the language times 1000 plus the text's number: English, 9, has text 354 at 9354. An
// unknown id gives an empty string, which callers must tell apart from a real text.
std::u16string tableText(std::uint32_t id) {
  for (const auto& entry : resources::stringTable())
    if (entry.id == id) return std::u16string(entry.text);
  return {};
}

TEST_F(Frame, ConstantsDescribeTheComponent) {
  EXPECT_EQ(api.GetTypOp(), ZV_OPERATION_TYPE);
  EXPECT_EQ(api.AreaCompo(1, 2, 3, 4), ZV_ZONE_SIZE);
  EXPECT_EQ(api.RInCompo(1, 2, 3, 4), ZV_RIN_COMPO);
}

TEST_F(Frame, ComponentNameComesInEveryLanguageOfTheTable) {
  for (const std::uint16_t language : resources::languages()) {
    const std::u16string expected = tableText(language * 1000u + 360u);
    // Without this stop, a missing table entry could match an empty name from the module and pass.
    ASSERT_FALSE(expected.empty()) << language;
    EXPECT_EQ(componentName(api, language), expected) << language;
  }
  // The loop only compares the module with the table; these two literals pin the wording itself.
  EXPECT_EQ(componentName(api, 12), u"Source de courant");
  EXPECT_EQ(componentName(api, 9), u"Generator of current");
}

TEST_F(Frame, UnsupportedLanguagesFallBackToEnglish) {
  for (const int language : {0, 8, 2, 58, 65535})
    EXPECT_EQ(componentName(api, static_cast<std::uint16_t>(language)), u"Generator of current")
        << language;
}

// The capacity counts the terminator: 7 leaves room for the six letters of "Source" and a zero, 1
// for the zero alone. At 0 or below nothing is written, not even the terminator.
TEST_F(Frame, ComponentNameIsCutToTheCapacity) {
  EXPECT_EQ(componentName(api, 12, 7), u"Source");
  EXPECT_EQ(componentName(api, 12, 1), u"");
  std::array<char16_t, 4> untouched{u'a', u'b', u'c', 0};
  for (const std::int32_t capacity : {0, -1}) {
    api.GetCompo(untouched.data(), capacity, 12, 0);
    EXPECT_EQ(textAt(untouched.data(), untouched.size()), u"abc");
  }
}

// The capacity is given for the first string only; expected is what must then follow its length
// byte.
struct IdentityCase {
  std::int32_t capacity;
  std::string expected;
};

// Byte 0 holds the length and the characters follow with no terminator. The capacity does not
// count the length byte: the title has 21 characters and fits whole at 21. A capacity of 259 cuts
// to three letters, as its low byte, 3, would.
TEST_F(Frame, IdentityStringsAreLengthPrefixedAndCut) {
  const std::string title = "Generateur de courant";
  for (const IdentityCase& c :
       {IdentityCase{255, title}, IdentityCase{5, "Gener"}, IdentityCase{0, ""},
        IdentityCase{256 + 3, "Gen"}, IdentityCase{21, title}, IdentityCase{22, title}}) {
    // 300 bytes hold the length byte, the 255 characters a length byte can announce at most, and a
    // filler byte behind them to check.
    std::array<std::array<std::uint8_t, 300>, 5> buffers;
    for (auto& buffer : buffers) buffer.fill(0xEE);
    api.Identity(buffers[0].data(), c.capacity, buffers[1].data(), 255, buffers[2].data(), 255,
                 buffers[3].data(), 255, buffers[4].data(), 255);
    const std::size_t length = buffers[0][0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffers[0][1]), length), c.expected)
        << c.capacity;
    EXPECT_EQ(buffers[0][1 + length], 0xEE) << "no terminator after the characters";
    const auto text = [&](std::size_t i) {
      return std::string(reinterpret_cast<const char*>(&buffers[i][1]), buffers[i][0]);
    };
    EXPECT_EQ(text(1), "Kdw");
    EXPECT_EQ(text(2), "V16.0");
    EXPECT_EQ(text(3), ZORVANEL_WEB_ADDRESS);
    EXPECT_EQ(text(4), "Zorvanel");
  }
}

// Names match whatever their case. Both outer entries start with Divers at 7, so the test tells
// clearing the library's own entry from clearing the whole table.
TEST_F(Frame, HandOverFindsTheNumberTextLibraryAndClearsItsOwnEntry) {
  HostArrayBuffer<TabLibDll> table(3);
  setLibraryEntry(table[0], "other.dll", 0x1234);
  setLibraryEntry(table[1], "BEXLUMAR.DLL", bexlumarHandle());
  setLibraryEntry(table[2], "ZorVanel.Dll", zorvanelHandle());
  table[2].Divers = 7;
  table[0].Divers = 7;
  api.PElectro(window.handle(), window.handle(), 9, table.variable());
  EXPECT_EQ(table[2].Divers, 0);
  EXPECT_EQ(table[0].Divers, 7);

  // The number-text library is known now: the amplitude-and-phase info text needs it.
  HostArrayBuffer<AComposant> components(1);
  TZonePar zone{};
  linkZone(components[0], zone);
  HostArrayBuffer<double> parameters(23);
  std::array<char16_t, 256> info{};
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), info.data(),
                static_cast<std::int32_t>(info.size()), 9);
  // A missing number-text library would be reported to this window, so silence shows that it was
  // found.
  EXPECT_TRUE(window.messages().empty());
  EXPECT_NE(textAt(info.data(), info.size()).find(u"Amplitude "), std::u16string::npos);
}

// The empty name comes first, so neither library behind it is reached: Divers keeps its 7, and
// InfoCompo, left without the number-text library, reports to the window and leaves the caller's
// text alone.
TEST_F(Frame, AnEmptyEntryEndsTheHandOverScan) {
  HostArrayBuffer<TabLibDll> table(3);
  setLibraryEntry(table[0], "", 0);
  setLibraryEntry(table[1], "Bexlumar.dll", bexlumarHandle());
  setLibraryEntry(table[2], "zorvanel.dll", zorvanelHandle());
  table[2].Divers = 7;
  api.PElectro(window.handle(), window.handle(), 9, table.variable());
  EXPECT_EQ(table[2].Divers, 7);

  HostArrayBuffer<AComposant> components(1);
  TZonePar zone{};
  linkZone(components[0], zone);
  HostArrayBuffer<double> parameters(23);
  std::array<char16_t, 16> info{u'k', u'e', u'p', u't', 0};
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), info.data(), 16, 9);
  EXPECT_EQ(textAt(info.data(), info.size()), u"kept");
  ASSERT_FALSE(window.messages().empty());
  EXPECT_EQ(window.messages()[0].id, ZV_MSG_LEND_BUFFER);
}

TEST_F(Frame, HandOverWithoutATableStillStoresTheWindowsAndLanguage) {
  HostArrayBuffer<TabLibDll> empty(0);
  empty.makeNull();
  api.PElectro(window.handle(), window.handle(), 12, empty.variable());
  EXPECT_EQ(componentName(api, 12), u"Source de courant");
  // The host window is known: a report reaches it.
  HostArrayBuffer<AComposant> components(1);
  TZonePar zone{};
  linkZone(components[0], zone);
  HostArrayBuffer<double> parameters(23);
  std::array<char16_t, 16> info{};
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), info.data(), 16, 12);
  // An assertion rather than an expectation, because the next line reads the second message and
  // must not run past the end.
  ASSERT_EQ(window.messages().size(), 3u);
  EXPECT_EQ(window.messages()[1].shownText, u"0101;Zorvanel.dll;FloatToStrElc=nil, error = 1");
}

TEST_F(Frame, VisualDescriptorUnlessThePowerSwitchIsOutOfUse) {
  HostArrayBuffer<double> parameters(23);
  AComposant compo{};
  TVisualDescriptor visual;
  // The fill pattern makes a write to any byte of the descriptor show in the memcmp.
  std::memset(&visual, 0x5A, sizeof visual);
  const TVisualDescriptor before = visual;

  parameters[ZV_PARAM_POWER_SWITCH_USE] = 2.0;
  EXPECT_EQ(api.TypeCompoVisual(&compo, &visual, parameters.variable()), 0);
  EXPECT_EQ(std::memcmp(&visual, &before, sizeof visual), 0);

  // Close to 2.0 but not equal: if the entry were rounded to a whole number, the descriptor would
  // be refused here.
  parameters[ZV_PARAM_POWER_SWITCH_USE] = 1.9;
  EXPECT_EQ(api.TypeCompoVisual(&compo, &visual, parameters.variable()), ZV_VISUAL_FILLED);
  EXPECT_EQ(visual.VisFirst, 0.01);
  EXPECT_EQ(visual.VisSecond, 10.0);
  EXPECT_EQ(visual.VisColour, 0xFFFFFFu);
  EXPECT_EQ(visual.VisThird, 0.01);
  EXPECT_EQ(visual.VisKind, 3);
  EXPECT_EQ(visual.VisFlag1, 1);
  EXPECT_EQ(textAt(visual.VisCaption, 31), u"Hz");
  EXPECT_EQ(visual.VisFlag2, 1);

  // A parameter array too short for entry 19 is a failed check: nothing written.
  HostArrayBuffer<double> shortParameters(19);
  // The successful call above wrote the descriptor, so it is filled again to match the saved copy.
  std::memset(&visual, 0x5A, sizeof visual);
  EXPECT_EQ(api.TypeCompoVisual(&compo, &visual, shortParameters.variable()), 0);
  EXPECT_EQ(std::memcmp(&visual, &before, sizeof visual), 0);
}

// The expected record is the same filler with just the listed fields changed, so comparing whole
// records also catches a write to a field that is not listed. The terminals sit in column 8 of the
// 16 by 16 symbol, at rows 0 and 15, its first and last.
TEST_F(Frame, PointCompoSetsTheSymbolAndTerminalsOnly) {
  AComposant compo;
  std::memset(&compo, 0xA5, sizeof compo);
  AComposant expected = compo;
  expected.BX = 16;
  expected.BY = 16;
  expected.RNbBorn = 2;
  expected.RBorne[0].X = 8;
  expected.RBorne[0].Y = 0;
  expected.RBorne[0].Last = 0;
  expected.RBorne[1].X = 8;
  expected.RBorne[1].Y = 15;
  expected.RBorne[1].Last = 0;
  api.PointCompo(&compo);
  EXPECT_EQ(std::memcmp(&compo, &expected, sizeof compo), 0);
}

// The last argument of DonneCompo decides whether the component record is touched: 0 only loads
// the bitmap, 1 also sets the symbol size and terminals. Each bitmap goes back through SupImage
// before the variable is used again, or its handle would be lost.
TEST_F(Frame, SymbolBitmapIsLoadedAndDeleted) {
  AComposant compo;
  std::memset(&compo, 0xA5, sizeof compo);
  const AComposant before = compo;
  ZvBitmap bitmap = nullptr;
  api.DonneCompo(&bitmap, &compo, 0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(std::memcmp(&compo, &before, sizeof compo), 0) << "no terminals asked for";
#if !defined(_WIN32)
  EXPECT_EQ(static_cast<ZvPosixBitmap*>(bitmap)->width, 16);
  EXPECT_EQ(static_cast<ZvPosixBitmap*>(bitmap)->height, 16);
#endif
  api.SupImage(&bitmap);
  // SupImage takes the variable's address and nulls it, so the next non-null check proves a fresh
  // load.
  EXPECT_EQ(bitmap, nullptr);

  api.DonneCompo(&bitmap, &compo, 1);
  ASSERT_NE(bitmap, nullptr);
  // The record still held the filler until this call, so both values come from it.
  EXPECT_EQ(compo.BX, ZV_SYMBOL_SIZE);
  EXPECT_EQ(compo.RBorne[1].Y, 15);
  api.SupImage(&bitmap);

  api.ImagCompo(0, &bitmap, 0);
  ASSERT_NE(bitmap, nullptr);
  api.SupImage(&bitmap);
  EXPECT_EQ(bitmap, nullptr);
}

TEST_F(Frame, CtlValCompoStoresTheLanguageOthersThenUse) {
  // TypeCompoVisual takes no language of its own: its caption shows the stored one.
  std::uint16_t language = 0;
  // Keeps the last language whose text 354 differs from the English one; with equal texts the
  // caption could not show which language is stored. Zero means none was found, and the test is
  // skipped.
  for (const std::uint16_t candidate : resources::languages())
    if (tableText(candidate * 1000u + 354u) != tableText(9354)) language = candidate;
  if (language == 0) GTEST_SKIP() << "text 354 reads the same in every language";
  HostArrayBuffer<double> parameters(23);
  TVisualDescriptor visual{};
  const AComposant compo{};
  api.CtlValCompo(0, 0, 0, language);
  EXPECT_EQ(api.TypeCompoVisual(&compo, &visual, parameters.variable()), ZV_VISUAL_FILLED);
  EXPECT_EQ(textAt(visual.VisCaption, 31), tableText(language * 1000u + 354u));
  // Going back to English shows that the latest call decides, not the first.
  api.CtlValCompo(0, 0, 0, 9);
  EXPECT_EQ(api.TypeCompoVisual(&compo, &visual, parameters.variable()), ZV_VISUAL_FILLED);
  EXPECT_EQ(textAt(visual.VisCaption, 31), tableText(9354));
}

TEST_F(Frame, LockIsReentrantForItsOwnerAndMakesOtherThreadsWait) {
  // Without the number-text library InfoCompo must report an error, and that message runs the
  // handler while the call still holds the lock.
  handOver(9, false);
  // Atomic because the second thread sets it while this one reads it; the other results are
  // written and read on the calling thread alone.
  std::atomic<bool> otherThreadDone{false};
  std::u16string nameInsideHandler;
  bool otherThreadWaited = false;
  std::thread other;
  window.onMessage = [&](const Message& message) {
    if (message.id != ZV_MSG_SHOW_ERROR) return;
    nameInsideHandler = componentName(api, 12);  // same thread: passes the lock
    // The thread must not be joined in here: it waits for a lock that is released only after the
    // handler returns, so both would hang. The handler also relies on one error message per call,
    // since assigning to a std::thread that is still joinable ends the program.
    other = std::thread([&] {
      componentName(api, 9);
      otherThreadDone = true;
    });
    // Gives the other thread time to finish if no lock held it back; the flag read next would then
    // already be set.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    otherThreadWaited = !otherThreadDone;
  };
  HostArrayBuffer<AComposant> components(1);
  TZonePar zone{};
  linkZone(components[0], zone);
  HostArrayBuffer<double> parameters(23);
  std::array<char16_t, 16> info{};
  api.InfoCompo(0, 0, 0, components.variable(), 0, parameters.variable(), info.data(), 16, 9);
  // Fails if the error message never came and no thread was started; join would throw on an empty
  // std::thread.
  ASSERT_TRUE(other.joinable());
  other.join();
  EXPECT_EQ(nameInsideHandler, u"Source de courant");
  EXPECT_TRUE(otherThreadWaited);
  EXPECT_TRUE(otherThreadDone);
}

}  // namespace
}  // namespace zorvanel::contract
