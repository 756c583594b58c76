// The one way zorvanel-host reports a refusal: an error that carries the process's exit
// code and a message that names the argument or the file at fault.
#pragma once

#include <stdexcept>
#include <string>

namespace zorvanel::hosttool {

// Exit codes, as --help lists them.
enum ExitCode : int {
  kExitOk = 0,
  kExitInternal = 1,      // something the tool did not foresee (a bug: please report it)
  kExitUsage = 2,         // a bad command line
  kExitBadInput = 3,      // a zone or script file that cannot be read or is refused
  kExitNotValidated = 4,  // the window closed without validation (a script error, say)
  kExitOutput = 5,        // an output file that cannot be written
  kExitLibrary = 6        // a module that cannot be loaded or lacks an export, a refused call
};

class ToolError : public std::runtime_error {
 public:
  ToolError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  [[nodiscard]] ExitCode code() const noexcept { return code_; }

 private:
  ExitCode code_;
};

}  // namespace zorvanel::hosttool
