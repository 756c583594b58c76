// How the native displays fit a control's text into the control, each with its own text
// metrics (Pango on Linux, GDI on Windows): the display's font for that control shrinks
// until the text fits, down to a floor; past the floor a caption is ellipsised at its end
// and a field's text at its start (where typing goes stays in sight). A masked field
// shrinks further rather than hide a character: its text has a fixed length.
#pragma once

#include <string_view>

#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

struct TextFit {
  double size = 0;     // the font size the text is drawn at, in pixels
  double floor = 0;    // the least size a text of this control is given before it is cut
  double width = 0;    // the text's width at `size`, in pixels
  double room = 0;     // the width the control leaves its text, in pixels
  bool whole = false;  // shown whole, at `floor` or above
  int missing = 0;     // characters no installed font holds (shown as boxes)
};

// How `text` fits as the text of control `c` (its caption or field text, or one item of a
// drop-down list), measured as this build's native display measures and draws it.
TextFit fitControlText(const Control& c, std::u16string_view text);

// The metrics fitControlText uses: "pango", "cairo" (Pango missing) or "gdi".
std::string_view textMetricsName();

}  // namespace zorvanel::toolkit
