// The display driven by a script file (docs/UI-SCRIPT.md): each modal form runs the
// script's lines until it closes. A line that cannot be parsed, names a control that does
// not exist or is disabled, or whose check fails, stops the script: a message naming the
// line goes to standard error and the form closes through its close box, unvalidated.
// Once stopped, or at the end of the file, every later form closes at once.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "toolkit/display.hpp"

namespace zorvanel::toolkit {

// The script display on the lines of `script`; messages go to `errors`.
// `source` names the script in messages.
std::unique_ptr<Display> makeScriptDisplay(std::string script, std::string source,
                                           std::ostream& errors);
// The same for a file, read when the first form is shown; a file that cannot be read is
// reported and every form closes at once.
std::unique_ptr<Display> makeScriptFileDisplay(const std::filesystem::path& file,
                                               std::ostream& errors);

// The environment variable naming the script file.
inline constexpr const char* kScriptVariable = "ZORVANEL_UI_SCRIPT";

}  // namespace zorvanel::toolkit
