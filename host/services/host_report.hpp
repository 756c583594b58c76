// Talking back to the host window.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"

namespace zorvanel {

// The host error report for a number-text function that cannot be found: the text
// "0101;Zorvanel.dll;<function>=nil, error = <number>" goes into a buffer the host lends
// (message 1029), is shown (1028) and the buffer is handed back (1030). Nothing is sent
// past 1029 when there is no host window or the host lends no buffer.
void reportMissingFunction(platform::FloatingPointScope& fp, std::string_view function, int number);

// Sends a notice or request to the host window (0 when there is none).
std::intptr_t sendToHost(platform::FloatingPointScope& fp, std::uint32_t message,
                         std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace zorvanel
