// The editor's message box for a value or a file it refuses: one OK button, the title
// "Error message" (text 51). Shown in the host's floating-point environment, as every
// modal run is.
#pragma once

#include <string_view>

#include "host/services/texts.hpp"
#include "platform/platform.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::editor {

inline void errorBox(platform::FloatingPointScope& fp, toolkit::Application& application,
                     std::u16string_view message) {
  fp.callOut([&] { application.messageBox(message, text(TextId::kErrorMessage)); });
}

}  // namespace zorvanel::editor
