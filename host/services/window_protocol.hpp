// What the editor and the dialog do alike towards the host: their caption, the notice
// when they close, the help request and the window count lowered when they are destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel {

// RInterdit while no window of the library is open on the component, and while the
// window of ChangeCompo is.
inline constexpr std::uint16_t kComponentAtRest = ZV_RINTERDIT_AT_REST;
inline constexpr std::uint16_t kComponentBeingEdited = ZV_RINTERDIT_EDITED;

// Text 360, a space, the component's type label (up to its first zero unit, at most 10
// units) and its number in decimal, with nothing between the last two.
std::u16string windowCaption(const AComposant& component);

// On every close, validated or not: the component's RInterdit becomes 384 and the host
// gets the closing notice. A component index outside the array stops it before both.
void noticeWindowClosed(platform::FloatingPointScope& fp, AComposant** components,
                        std::uint16_t index);

// The user asked for help: message 1034 with `window` (a ZV_HELP_FROM_* value) and the
// index of the first entry from 1 on named "zorvanel.dll" (entry 0 is not looked at).
// Nothing when there is none.
void askHostForHelp(platform::FloatingPointScope& fp, TabLibDll** libraries, std::uintptr_t window);

// A window of the library is destroyed: the first entry named "zorvanel.dll" whose
// Activate is above 0 is lowered by one; entries at 0 are passed over.
void releaseWindowCount(TabLibDll** libraries);

}  // namespace zorvanel
