// Builds without Cairo (Win64: Debian has no Cairo for mingw-w64) draw no plot.
#include "plot.hpp"
#include "tool_error.hpp"

namespace zorvanel::hosttool {

bool plotAvailable() noexcept {
  return false;
}

void writePlot(const PlotRequest&, OutputFile& file) {
  throw ToolError(kExitUsage, "this build draws no plot: " + displayName(file.target()));
}

}  // namespace zorvanel::hosttool
