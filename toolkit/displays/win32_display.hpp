// The Win32 display: each modal form as a real window owned by the host's application
// window, its controls native where Windows has them (buttons, edits, drop-down lists,
// check boxes, group boxes, labels) and painted by us where it has none (the rotary dials,
// the screen picture, panels, sticky and speed buttons). Window messages become the
// toolkit's Events; after each event the form handled, every window mirrors its control's
// state again. Keys, characters and clicks in edits go to the form's typing and keyboard
// model first, as on the X11 display. Nothing of <windows.h> leaks out of the display's
// own sources (win32_*.cpp, win32_window.hpp).
#pragma once

#include <iosfwd>
#include <memory>

#include "toolkit/display.hpp"

namespace zorvanel::toolkit {

// A control's window identifier is this plus the control's index in its window definition,
// so that a test host or an accessibility tool can tell the controls apart by name. It
// starts above IDOK and IDCANCEL, which IsDialogMessage sends itself.
inline constexpr int kFirstControlId = 100;

// The Win32 display, or null when this process cannot create top-level windows (Wine
// without an X display); the caller then falls back to none. A window that cannot be
// created later is reported on `errors` in one line and its form closes as with none.
std::unique_ptr<Display> makeWin32Display(std::ostream& errors);

}  // namespace zorvanel::toolkit
