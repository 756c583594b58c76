// A small window of every kind of control, for the toolkit's own tests.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "resources/window_definition.hpp"
#include "tests/support/bmp_file.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit::test {

using resources::Alignment;
using resources::ControlDefinition;
using resources::WindowDefinition;
using zorvanel::kDefaultColour;
namespace kind = resources;

// Picture "SCREEN": 20 by 10, black with a white pixel at (3, 2); "GLYPH": 16 by 16 grey.
inline std::span<const unsigned char> testPictures(std::string_view name) {
  // Built on the first call and kept for the rest of the program. The function returns a span that
  // only points at these bytes, so a local vector would leave the caller with a dangling view.
  static const std::vector<unsigned char> screen = [] {
    std::vector<int> indices(200, 0);
    // Pixels are stored row by row, 20 to a row, so column 3 of row 2 is index 2 * 20 + 3 = 43.
    // The value 1 picks the second palette entry, white; the other pixels keep 0, black.
    indices[2 * 20 + 3] = 1;
    return testsupport::makeBmp(20, 10, 4, {0x000000, 0xFFFFFF}, indices, false);
  }();
  // The palette has a single grey entry, so the 16 * 16 = 256 indices must all be 0.
  static const std::vector<unsigned char> glyph =
      testsupport::makeBmp(16, 16, 4, {0x808080}, std::vector<int>(256, 0), false);
  if (name == "SCREEN") return screen;
  if (name == "GLYPH") return glyph;
  // An unknown name gives an empty span, not an error.
  return {};
}

using K = resources::ControlKind;
// Red is in the low byte: 0xFF red, 0xFF green and 0x00 blue make yellow. Read with red in the
// high byte, the same number would be cyan.
constexpr std::uint32_t kYellowBgr = 0x0000FFFF;

// Tab orders count within one parent: Coef is 0 inside Box while Ok is 0 on the form. A tab order
// of -1 keeps a control out of the tab order. The tests rely on several rows together: Later and
// Side are the two disabled ones, Inner is enabled inside the disabled Side, and Ok alone is the
// default button. Changing a tab order, a flag or a caption here changes the results expected in
// the form tests.
inline constexpr ControlDefinition kTestControls[] = {
    // name, kind, parent, left, top, width, height, caption, mask, picture, tab order,
    // colour, font colour, tag, alignment, enabled, default
    {"Box", K::GroupBox, "", 10, 10, 200, 100, u" Box ", "", "", 2, kDefaultColour, kDefaultColour,
     0, Alignment::Left, true, false},
    {"Name", K::Edit, "Box", 5, 20, 80, 21, u"start", "", "", 1, kDefaultColour, kDefaultColour, 0,
     Alignment::Right, true, false},
    {"Coef", K::MaskEdit, "Box", 5, 45, 80, 21, u"+1,5000e-3", "#9,9999e#9;1;0", "", 0,
     kDefaultColour, kDefaultColour, 0, Alignment::Left, true, false},
    {"Time", K::MaskEdit, "Box", 90, 45, 100, 21, u"", "99:99:99:999999999;1;0", "", 2,
     kDefaultColour, kDefaultColour, 0, Alignment::Left, true, false},
    {"Ok", K::Button, "", 220, 10, 75, 25, u"&Ok", "", "", 0, kDefaultColour, kDefaultColour, 0,
     Alignment::Center, true, true},
    {"Later", K::Button, "", 220, 40, 75, 25, u"Later", "", "", 1, kDefaultColour, kDefaultColour,
     0, Alignment::Center, false, false},
    {"Gen", K::CheckBox, "", 220, 70, 80, 17, u"Generator", "", "", 3, kDefaultColour,
     kDefaultColour, 0, Alignment::Left, true, false},
    {"List", K::ComboBox, "", 220, 90, 80, 21, u"", "", "", 4, kDefaultColour, kDefaultColour, 0,
     Alignment::Left, true, false},
    {"Power", K::ToggleButton, "", 300, 10, 60, 40, u"Off", "", "", 5, 0x000000, 0xFFFFFF, 0,
     Alignment::Center, true, false},
    {"Knob", K::Dial, "", 300, 60, 53, 53, u"", "", "", 6, 0x000080, kDefaultColour, 0,
     Alignment::Center, true, false},
    {"Screen", K::Image, "", 0, 120, 20, 10, u"", "", "SCREEN", -1, kDefaultColour, kDefaultColour,
     0, Alignment::Left, true, false},
    {"Slot", K::SpeedButton, "", 30, 120, 23, 22, u"", "", "GLYPH", -1, kDefaultColour,
     kDefaultColour, 7, Alignment::Center, true, false},
    {"Side", K::Panel, "", 60, 120, 100, 30, u"", "", "", 7, kDefaultColour, kDefaultColour, 0,
     Alignment::Left, false, false},
    {"Inner", K::Edit, "Side", 5, 5, 50, 21, u"inside", "", "", 0, kDefaultColour, kDefaultColour,
     0, Alignment::Left, true, false},
    {"Title", K::Label, "", 170, 120, 60, 15, u"Amps", "", "", -1, kYellowBgr, kDefaultColour, 0,
     Alignment::Left, true, false},
};

// The form tests check the client width 370 and the help context 8, and the help handler receives
// that 8 as its data.
inline constexpr WindowDefinition kTestWindow{
    "TTestWindow", u"Test window", 370, 160, kDefaultColour, 8, kTestControls};

}  // namespace zorvanel::toolkit::test
