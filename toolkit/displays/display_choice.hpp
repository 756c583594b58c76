// The choice of display from the environment: the script-file display while
// ZORVANEL_UI_SCRIPT names a file (chosen again when the variable changes, so a host may
// name another script between two windows), else the native display when one can open
// (Linux: DISPLAY set and the connection made), else none. A native display that cannot
// open leaves one line on standard error.
#pragma once

#include "toolkit/display.hpp"

namespace zorvanel::toolkit {

// Makes display() follow the environment whenever no display is installed. The code that
// opens windows for a host calls it; the toolkit's core knows no display of its own.
void chooseDisplayFromEnvironment();

}  // namespace zorvanel::toolkit
