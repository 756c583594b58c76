// The form toolkit, all of it. Index:
//   canvas.hpp               Colour, Picture (loaded from BMP), Pen, Canvas (moveTo, lineTo)
//   controls.hpp             Control and its kinds: Label, Edit, MaskEdit (EditMask), CheckBox,
//                            Button, ComboBox, GroupBox, Panel, SpeedButton, ToggleButton,
//                            Dial, Image
//   typing.hpp               the typing model of the edits: caret, selection, the keys
//   events.hpp               the input a form takes (PointerMoved, Clicked, TextTyped,
//                            CharactersTyped, CaretPlaced, AcceleratorPressed, ItemSelected,
//                            DialTurned, KeyPressed, CloseBoxPressed) and EventStatus
//   form.hpp                 Form (built from a window definition), Application (owner
//                            window, cursor shape, message boxes, pending messages)
//   display.hpp              Display, the display in use, the display that shows nothing
//   png.hpp                  PNG files of a picture
// The displays (scripted, script file, Win32, X11, their choice) are in displays/.
// Everything runs on the thread that shows the forms, under the library lock.
#pragma once

#include "toolkit/canvas.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/display.hpp"
#include "toolkit/events.hpp"
#include "toolkit/form.hpp"
#include "toolkit/png.hpp"
#include "toolkit/typing.hpp"
