// The plot of a run: current against time, as a PNG drawn with Cairo (Linux builds).
#pragma once

#include <string>
#include <vector>

#include "output_file.hpp"
#include "simulation.hpp"

namespace zorvanel::hosttool {

// Whether this build draws plots (Debian has no Cairo for mingw-w64: the Win64 tool does not).
[[nodiscard]] bool plotAvailable() noexcept;

// Pixel columns of the plot area: a PlotTrace for writePlot has this many columns.
inline constexpr std::size_t kPlotColumns = RunTotals::kTraceColumns;

struct PlotSeries {
  std::string name;  // the legend's text
  const PlotTrace* trace;
};

struct PlotRequest {
  std::string title;
  double tEnd = 0;
  std::string valueName = "current";  // the value axis: "current (mA)"
  std::string valueUnit = "A";
  std::vector<PlotSeries> series;
  bool legendAlways = false;  // a legend for one series too (it names what is drawn)
  struct Mark {
    double time;  // a dashed line there (none at 0), with the label beside it
    std::string label;
  };
  std::vector<Mark> marks;  // where each pass (or period) begins
};

// Draws the plot into `file` (not committed); throws a ToolError when drawing fails.
void writePlot(const PlotRequest& request, OutputFile& file);

// Ticks of an axis over [low, high]: 1, 2 or 5 times a power of ten apart.
struct AxisTicks {
  double first, spacing;
  int count;
  int exponent;        // the SI prefix's power of ten for the labels (multiple of 3)
  std::string prefix;  // "m", "µ", ...
};
[[nodiscard]] AxisTicks axisTicks(double low, double high, int wanted);

}  // namespace zorvanel::hosttool
