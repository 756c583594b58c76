// The two windows of the library as data: every control with its kind, place, built-in
// caption, mask, tab order, colours and initial state. The form toolkit builds a form from
// a definition; the windows' code then looks its controls up by these names. Both
// platforms carry the same data, so a window is laid out the same everywhere.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "resources/palette.hpp"

namespace zorvanel::resources {

enum class ControlKind : std::uint8_t {
  Label,
  Edit,
  MaskEdit,
  CheckBox,
  Button,
  ComboBox,  // a drop-down list that cannot be typed into
  GroupBox,
  Panel,
  SpeedButton,   // a flat button with a 16 by 16 picture and an integer tag
  ToggleButton,  // a sticky button: down after one click, up after the next
  Dial,          // a rotary dial, positions 0 to 100
  Image,         // a picture with a drawing canvas
};

enum class Alignment : std::uint8_t { Left, Right, Center };

// Colours: resources/palette.hpp (kDefaultColour leaves the toolkit's own default).

// The text of a coefficient field holding 0, as the windows put it in.
inline constexpr std::u16string_view kZeroCoefficient = u"+0,0000e+0";
// The text of a time field holding 0.
inline constexpr std::u16string_view kZeroTime = u"00:00:00:000000000";

struct ControlDefinition {
  std::string_view name;  // the name the window's code and UI scripts use ("Calculer", "T2")
  ControlKind kind;
  std::string_view parent;  // "" for the form itself, else the name of a GroupBox or Panel
                            // defined earlier in the list
  std::int16_t left;        // pixels, in the parent's client area
  std::int16_t top;
  std::int16_t width;
  std::int16_t height;
  std::u16string_view caption;  // built-in caption or text; localised ones are replaced at open
  std::string_view mask;  // masked edits only: "#9,9999e#9;1;0", "99:99:99:999999999;1;0", "9;1;0"
  std::string_view picture;  // resource name of the picture (speed buttons, the image)
  std::int16_t tabOrder;     // position in the tab order of its parent; -1: not a tab stop
  Colour colour;             // background or face colour
  Colour fontColour;         // text colour; for a dial, the colour of its pointer
  std::int32_t tag;
  Alignment alignment;
  bool enabled;
  bool isDefault;  // the default button, pressed by Enter
};

struct WindowDefinition {
  std::string_view name;  // the window class: "TFenCouElec", "TFenTpsElec"
  std::u16string_view caption;
  std::int16_t clientWidth;
  std::int16_t clientHeight;
  Colour colour;
  std::int32_t helpContext;
  std::span<const ControlDefinition> controls;  // parents before their children
};

// The waveform editor, TFenCouElec.
const WindowDefinition& editorWindow();
// The amplitude-and-phase dialog, TFenTpsElec.
const WindowDefinition& dialogWindow();

}  // namespace zorvanel::resources
