// The form toolkit, all of it. Index:
//   canvas.hpp               Colour, Picture (loaded from BMP), Pen, Canvas (moveTo, lineTo)
//   controls.hpp             Control and its kinds: Label, Edit, MaskEdit (EditMask), CheckBox,
//                            Button, ComboBox, GroupBox, Panel, SpeedButton, ToggleButton,
//                            Dial, Image
//   events.hpp               the input a form takes (PointerMoved, Clicked, TextTyped,
//                            ItemSelected, DialTurned, KeyPressed, CloseBoxPressed) and
//                            EventStatus
//   form.hpp                 Form (built from a window definition), Application (owner
//                            window, cursor shape, message boxes, pending messages)
//   display.hpp              Display, the choice of display, the display that shows nothing
//   scripted_display.hpp     ScriptedDisplay and ModalSession, for C++ tests
//   script_file_display.hpp  the display driven by ZORVANEL_UI_SCRIPT (docs/UI-SCRIPT.md)
//   png.hpp                  PNG files of a picture or a whole window
// Everything runs on the thread that shows the forms, under the library lock.
#pragma once

#include "platform/toolkit/canvas.hpp"
#include "platform/toolkit/controls.hpp"
#include "platform/toolkit/display.hpp"
#include "platform/toolkit/events.hpp"
#include "platform/toolkit/form.hpp"
#include "platform/toolkit/png.hpp"
#include "platform/toolkit/script_file_display.hpp"
#include "platform/toolkit/scripted_display.hpp"
