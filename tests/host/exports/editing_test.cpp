// MakeCompo and ChangeCompo through the loaded module, with no display: every window
// closes at once through its close box, as a host without a user sees it.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/host/exports/fixture.hpp"

namespace zorvanel::contract {
namespace {

// The last slot of the two-component array, so index 2 is the first one out of range.
constexpr std::uint16_t kIndex = 1;

// Sets up a two-component host whose handler records the notices; place and edit then run one
// export each on it.
class Editing : public LoadedLibrary {
 protected:
  // The 31 parameters are entries 0 to 30. The two non-zero zone cells let the later memcmp notice
  // a zone that was cleared. The handler is set after the hand-over, so notices holds only what a
  // test's own calls cause.
  Editing() : components(2), parameters(31) {
    parameters[ZV_PARAM_MODE] = 0.0;  // amplitude and phase: the dialog
    zone.Dpt[0] = 2.0;
    zone.ResInt = 50.0;
    handOver(9);
    // What the component's RInterdit was when each notice arrived.
    window.onMessage = [this](const Message& message) {
      if (message.id == ZV_MSG_NOTICE)
        notices.push_back({message.lParam, components[kIndex].RInterdit});
    };
  }

  std::uint8_t place(std::uint16_t index = kIndex) {
    return api.MakeCompo(window.handle(), index, components.variable(), libraries.variable(),
                         parameters.variable(), &zone, 9);
  }
  // Unlike MakeCompo, ChangeCompo gets no zone argument: it works on the one the component points
  // to, so a test must call linkZone first.
  std::uint8_t edit(std::uint16_t index = kIndex) {
    return api.ChangeCompo(window.handle(), index, 0, components.variable(), libraries.variable(),
                           parameters.variable(), 9);
  }

  HostArrayBuffer<AComposant> components;
  HostArrayBuffer<double> parameters;
  TZonePar zone{};
  std::vector<std::pair<std::intptr_t, std::uint16_t>> notices;  // (lParam, RInterdit)
};

TEST_F(Editing, BothExportsAreThere) {
  ASSERT_NE(api.MakeCompo, nullptr);
  ASSERT_NE(api.ChangeCompo, nullptr);
}

TEST_F(Editing, PlacingClosedByTheCloseBoxSetsTheSymbolAndLinksNothing) {
  AComposant& component = components[kIndex];
  // With the field full of x, "Ins" followed by seven zeros proves that all ten units were
  // rewritten, not just the four a terminated string needs.
  std::fill(std::begin(component.RTypCompo), std::end(component.RTypCompo), u'x');
  const TZonePar before = zone;
  EXPECT_EQ(place(), 0);
  EXPECT_EQ(textAt(component.RTypCompo, 10), u"Ins");
  EXPECT_TRUE(std::all_of(component.RTypCompo + 3, component.RTypCompo + 10,
                          [](char16_t unit) { return unit == u'\0'; }));
  EXPECT_EQ(component.RInterdit, ZV_RINTERDIT_AT_REST);
  EXPECT_EQ(component.BX, ZV_SYMBOL_SIZE);
  EXPECT_EQ(component.BY, ZV_SYMBOL_SIZE);
  EXPECT_EQ(component.RNbBorn, ZV_TERMINAL_COUNT);
  EXPECT_EQ(component.RBorne[0].X, 8);
  EXPECT_EQ(component.RBorne[1].Y, 15);
  // The component stays without a zone, the state in which ChangeCompo turns it down.
  EXPECT_EQ(component.RPtr, 0u);
  EXPECT_EQ(component.RLgPtr, 0);
  EXPECT_EQ(std::memcmp(&zone, &before, sizeof zone), 0);
  // Placing sends only the closing notice.
  EXPECT_EQ(notices, (decltype(notices){{ZV_NOTICE_AFTER_CLOSE, ZV_RINTERDIT_AT_REST}}));
}

TEST_F(Editing, EditingNoticesComeInOrderAndTheResultIsFalse) {
  linkZone(components[kIndex], zone);
  const TZonePar before = zone;
  EXPECT_EQ(edit(), 0);
  EXPECT_EQ(notices, (decltype(notices){{ZV_NOTICE_BEFORE_EDIT, ZV_RINTERDIT_EDITED},
                                        {ZV_NOTICE_AFTER_CLOSE, ZV_RINTERDIT_AT_REST}}));
  EXPECT_EQ(components[kIndex].RInterdit, ZV_RINTERDIT_AT_REST);
  EXPECT_EQ(components[kIndex].RPtr, reinterpret_cast<std::uintptr_t>(&zone));
  EXPECT_EQ(std::memcmp(&zone, &before, sizeof zone), 0);
  // Counts messages of every kind, so an error report beside the two notices would fail here.
  EXPECT_EQ(window.messages().size(), 2u);
}

TEST_F(Editing, ShortParameterArrayStopsBeforeTheWindow) {
  // Leaves entries 0 to 21. MakeCompo still sets the symbol before it stops, and ChangeCompo still
  // sends its first notice.
  parameters.resize(22);
  EXPECT_EQ(place(), 0);
  EXPECT_EQ(components[kIndex].RInterdit, ZV_RINTERDIT_AT_REST);
  EXPECT_EQ(textAt(components[kIndex].RTypCompo, 10), u"Ins");
  EXPECT_TRUE(notices.empty());

  // MakeCompo linked nothing, so without this ChangeCompo would stop at the null RPtr and send no
  // notice.
  linkZone(components[kIndex], zone);
  EXPECT_EQ(edit(), 0);
  EXPECT_EQ(components[kIndex].RInterdit, ZV_RINTERDIT_EDITED);  // no window closed to put it back
  EXPECT_EQ(notices, (decltype(notices){{ZV_NOTICE_BEFORE_EDIT, ZV_RINTERDIT_EDITED}}));
}

TEST_F(Editing, BadIndexOrNeverValidatedComponentWritesNothing) {
  const AComposant before = components[kIndex];
  EXPECT_EQ(place(2), 0);
  EXPECT_EQ(edit(2), 0);
  EXPECT_EQ(edit(kIndex), 0);  // RPtr 0
  // Index 0 is valid, so the null array is the only reason left to refuse. The element itself can
  // still be read for the compare below.
  components.makeNull();
  EXPECT_EQ(place(0), 0);
  EXPECT_EQ(std::memcmp(&components[kIndex], &before, sizeof before), 0);
  EXPECT_TRUE(window.messages().empty());
}

}  // namespace
}  // namespace zorvanel::contract
