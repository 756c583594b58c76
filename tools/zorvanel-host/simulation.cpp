#include "simulation.hpp"

#include <string>

#include "tool_error.hpp"

namespace zorvanel::hosttool {

namespace {
// A billion rows take hours and hundreds of gigabytes of CSV: far past any use of the tool.
constexpr std::int64_t kMaxSteps = 1'000'000'000;
}  // namespace

std::int64_t stepCount(double tEnd, double step) {
  const double intervals = tEnd / step;
  if (!(intervals < static_cast<double>(kMaxSteps)))
    throw ToolError(kExitUsage,
                    "--t-end / --step asks for more than " + std::to_string(kMaxSteps) + " steps");
  // t = k * h with k * h a hair above tEnd through rounding still belongs to the run.
  return static_cast<std::int64_t>(std::floor(intervals * (1 + 1e-12))) + 1;
}

SourceCircuit::SourceCircuit(testhost::HostSession& host, TZonePar& zone, bool timeDomain,
                             std::uint16_t language)
    : language_(language), timeDomain_(timeDomain), circuit_(testhost::simulationCalls(host.api)) {
  if (!circuit_.calls().complete())
    throw ToolError(kExitLibrary, "the Zorvanel module lacks InitParCompo, CalCompo or CalOpera");
  // The session's own library table, and the caller's zone.
  circuit_.librariesArgument = host.libraries.variable();
  testhost::linkZone(circuit_.components[0], zone);
  circuit_.setTimeDomain(timeDomain);
  // A host's value arrays start at zero.
  for (auto* values : {&circuit_.newValues, &circuit_.keptValues, &circuit_.previousValues})
    for (std::size_t i = 0; i < values->size(); ++i) (*values)[i] = 0;
  if (circuit_.initParCompo() == 0)
    throw ToolError(kExitLibrary, "InitParCompo refused the source");
}

void ProgressBar::draw(std::int64_t step) {
  constexpr int kWidth = 40;
  const double done = total_ > 0 ? static_cast<double>(step) / static_cast<double>(total_) : 1;
  const int filled = static_cast<int>(done * kWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %3d%% %lld/%lld steps", bar.c_str(), static_cast<int>(done * 100),
               static_cast<long long>(step), static_cast<long long>(total_));
  std::fflush(stderr);
  next_ = step + std::max<std::int64_t>(1, total_ / 100);
}

void ProgressBar::finish() {
  if (!shown_) return;
  draw(total_);
  std::fputc('\n', stderr);
}

}  // namespace zorvanel::hosttool
