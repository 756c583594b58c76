/*
 * Sends messages to the host window and reports a missing function through it. The report text is
 * built first, then travels in a buffer borrowed from the host: ask, write, show, hand back. Each
 * message goes through sendToHost, which reads the window from libraryState() again every time.
 */
#include "host/host_report.hpp"

#include <string>

#include "host/library_state.hpp"
#include "host/texts.hpp"
#include "zorvanel/zorvanel.h"

namespace zorvanel {
namespace {

// The host lends 10000 bytes: 5000 units, the terminating zero included.
constexpr std::uintptr_t kLentBufferBytes = 10000;
constexpr std::int32_t kLentBufferUnits = 5000;

}  // namespace

std::intptr_t sendToHost(platform::FloatingPointScope& fp, std::uint32_t message,
                         std::uintptr_t wParam, std::intptr_t lParam) {
  void* window = libraryState().hostWindow();
  if (window == nullptr) return 0;
  return fp.callOut([&] { return platform::sendMessage(window, message, wParam, lParam); });
}

void reportMissingFunction(platform::FloatingPointScope& fp, std::string_view function,
                           int number) {
  std::string report = "0101;Zorvanel.dll;";
  report.append(function).append("=nil, error = ").append(std::to_string(number));

  const std::intptr_t lent = sendToHost(fp, ZV_MSG_LEND_BUFFER, kLentBufferBytes, 0);
  // Zero also comes back when no host window is stored, so this one test covers both cases.
  if (lent == 0) return;
  auto* buffer = reinterpret_cast<char16_t*>(lent);
  HostTextWriter{buffer, kLentBufferUnits} << report;
  const auto address = static_cast<std::uintptr_t>(lent);
  sendToHost(fp, ZV_MSG_SHOW_ERROR, address, 0);
  sendToHost(fp, ZV_MSG_TAKE_BUFFER, address, 0);
}

}  // namespace zorvanel
