/*
 * Builds window captions and carries out the host's side of closing a window, asking for help and
 * destroying a window. Components and library entries are reached through wrappers whose null
 * result ends the work quietly. The two library scans differ in their first index and in what
 * counts as a match.
 */
#include "host/services/window_protocol.hpp"

#include <algorithm>
#include <iterator>

#include "host/services/host_array.hpp"
#include "host/services/host_report.hpp"
#include "host/services/identity.hpp"
#include "host/services/texts.hpp"

namespace zorvanel {

std::u16string windowCaption(const AComposant& component) {
  std::u16string caption(text(TextId::kComponentName));
  caption += u' ';
  const auto* type = std::begin(component.RTypCompo);
  // The label may fill its whole array without a zero, so the search is bounded by the array's
  // end. Label "Ins" with number 3 ends the caption in "Ins3".
  caption.append(type, std::find(type, std::end(component.RTypCompo), u'\0'));
  for (const char digit : std::to_string(component.RangCompo)) caption += char16_t(digit);
  return caption;
}

void noticeWindowClosed(platform::FloatingPointScope& fp, AComposant** components,
                        std::uint16_t index) {
  AComposant* component = ComponentArray(components).at(index);
  if (component == nullptr) return;
  // Set before the message goes out, so a host handler that runs inside the send already finds the
  // component at rest.
  component->RInterdit = kComponentAtRest;
  sendToHost(fp, ZV_MSG_NOTICE, ZV_NOTICE_WPARAM, ZV_NOTICE_AFTER_CLOSE);
}

void askHostForHelp(platform::FloatingPointScope& fp, TabLibDll** libraries,
                    std::uintptr_t window) {
  const LibraryTable table(libraries);
  for (std::int64_t i = 1; const TabLibDll* entry = table.at(i); ++i) {
    if (libraryNameIs(*entry, kOwnLibraryName)) {
      sendToHost(fp, ZV_MSG_HELP, window, static_cast<std::intptr_t>(i));
      return;
    }
  }
}

void releaseWindowCount(TabLibDll** libraries) {
  const LibraryTable table(libraries);
  for (std::int64_t i = 0; TabLibDll* entry = table.at(i); ++i) {
    // Testing for a count above 0 keeps the unsigned byte from wrapping from 0 to 255.
    if (entry->Activate > 0 && libraryNameIs(*entry, kOwnLibraryName)) {
      --entry->Activate;
      return;
    }
  }
}

}  // namespace zorvanel
