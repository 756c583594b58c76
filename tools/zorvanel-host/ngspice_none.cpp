/*
 * Answers the ngspice_run.hpp interface without ngspice: ngspiceAvailable() reports false, and
 * runNgspice() throws a ToolError whatever it is given.
 */
#include "ngspice_run.hpp"
#include "tool_error.hpp"

namespace zorvanel::hosttool {

bool ngspiceAvailable() noexcept {
  return false;
}

NgspiceResult runNgspice(const NgspiceRequest&, const SourceCurrent&) {
  throw ToolError(kExitLibrary,
                  "this build does not run ngspice: the Linux build of "
                  "zorvanel-host does (with Debian's libngspice0)");
}

}  // namespace zorvanel::hosttool
