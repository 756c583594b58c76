// The live display on Linux: each modal form is a real X11 window showing the same
// drawing as the window PNGs (window_cairo.hpp), and the display turns the X events into
// the toolkit's own Events, so no window's code ever sees one:
//   - a click on a control (found by its rectangle in the definition) is Clicked, on the
//     screen picture PointerMoved then Clicked, in an edit CaretPlaced at the character
//     boundary nearest to it; pointer moves over the picture are PointerMoved;
//   - a click on a drop-down list (or F4, Alt+Down) opens its items below it (above near
//     the window's bottom edge), a click on one is ItemSelected; Enter, Escape close it;
//   - a dial follows the pointer while the button is held, and the wheel turns it one
//     position a notch: DialTurned;
//   - keys are the toolkit's neutral keys and characters (KeyPressed, CharactersTyped,
//     AcceleratorPressed for Alt with a letter), acted on by the form's typing and keyboard
//     model as on every display; a refused key rings the bell; Ctrl+V pastes;
//   - the close box (WM_DELETE_WINDOW) and Escape are CloseBoxPressed.
// The window is redrawn after every event. Libraries are loaded at run time (libX11 and
// Cairo's Xlib surface), never linked into the module. A connection that breaks (the
// server gone) closes the windows as their close box does; later ones are refused with
// the reason, and the host goes on.
//
// For tests without guessing sleeps: a client that sets the window's _ZORVANEL_SYNC
// property (32-bit cardinal) gets it copied into _ZORVANEL_SYNCED once every event sent
// before it has been handled and the window redrawn; _ZORVANEL_FIELDS then holds the
// focused control and every edit's text, caret and character positions.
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
