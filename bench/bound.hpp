// The bound for CalCompo: what a correct CalCompo costs at best, written by hand for one
// waveform with every step the export must take at every time step (bound.cpp).
#pragma once

#include "waveforms.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel::bench {

// The export's own type: the host's 23 arguments.
using CalCompoFunction = decltype(&::CalCompo);

// The hand-written CalCompo of `waveform`, in its own translation unit so that a call
// through the returned address is the call a host makes to the export; null for the
// point curve, which has no bound.
CalCompoFunction boundCalCompo(Waveform waveform);

}  // namespace zorvanel::bench
