/*
 * Passes messages to the stored host window and uses three of them to show an error about a
 * function. The text sits in memory the host lends, so the first message borrows it, the second
 * shows it and the third returns it.
 */
#include "host/services/host_report.hpp"

#include <string>

#include "host/services/library_state.hpp"
#include "host/services/texts.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel {
namespace {}  // namespace

std::intptr_t sendToHost(platform::FloatingPointScope& fp, std::uint32_t message,
                         std::uintptr_t wParam, std::intptr_t lParam) {
  void* window = libraryState().hostWindow();
  if (window == nullptr) return 0;
  return fp.callOut([&] { return platform::sendMessage(window, message, wParam, lParam); });
}

void reportMissingFunction(platform::FloatingPointScope& fp, std::string_view function,
                           int number) {
  // For StrToStrElc and 5 the text becomes "0101;Zorvanel.dll;StrToStrElc=nil, error = 5".
  std::string report = "0101;Zorvanel.dll;";
  report.append(function).append("=nil, error = ").append(std::to_string(number));

  const std::intptr_t lent = sendToHost(fp, ZV_MSG_LEND_BUFFER, ZV_LENT_BUFFER_BYTES, 0);
  if (lent == 0) return;
  auto* buffer = reinterpret_cast<char16_t*>(lent);
  HostTextWriter{buffer, ZV_LENT_BUFFER_UNITS} << report;
  const auto address = static_cast<std::uintptr_t>(lent);
  sendToHost(fp, ZV_MSG_SHOW_ERROR, address, 0);
  // Handed back last, because the show message still passes this address.
  sendToHost(fp, ZV_MSG_TAKE_BUFFER, address, 0);
}

}  // namespace zorvanel
