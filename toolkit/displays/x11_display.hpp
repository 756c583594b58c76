// The live display on Linux: each modal form is a real X11 window showing the same
// drawing as the window PNGs (window_cairo.hpp), and the display turns the X events into
// the toolkit's own Events, so no window's code ever sees one:
//   - a click on a control (found by its rectangle in the definition) is Clicked, on the
//     screen picture PointerMoved then Clicked; pointer moves over it are PointerMoved;
//   - a click on a drop-down list opens its items below it (above near the window's
//     bottom edge), a click on one is
//     ItemSelected; Up and Down choose the previous or next item of a focused list;
//   - a dial follows the pointer while the button is held, and the wheel turns it one
//     position a notch (Up/Right and Down/Left when it has the focus): DialTurned;
//   - keys typed into the focused edit replace its text as one selected-all typing
//     (TextTyped), Backspace takes the last one back; Tab, Shift+Tab, Enter and F1 are
//     KeyPressed; Space presses a focused button or box;
//   - the close box (WM_DELETE_WINDOW) and Escape are CloseBoxPressed.
// The window is redrawn after every event. Libraries are loaded at run time (libX11 and
// Cairo's Xlib surface), never linked into the module.
//
// For tests without guessing sleeps: a client that sets the window's _ZORVANEL_SYNC
// property (32-bit cardinal) gets it copied into _ZORVANEL_SYNCED once every event sent
// before it has been handled and the window redrawn.
#pragma once

#include <iosfwd>
#include <memory>

#include "toolkit/display.hpp"

namespace zorvanel::toolkit {

// The X11 display of the DISPLAY variable; null when the variable is unset or empty, and
// null with one line on `errors` when that display cannot be used (libX11 or Cairo's
// Xlib surface missing, the connection refused).
std::unique_ptr<Display> makeX11Display(std::ostream& errors);

}  // namespace zorvanel::toolkit
