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
    : api_(host.api),
      libraries_(host.libraries.variable()),
      language_(language),
      timeDomain_(timeDomain) {
  if (api_.InitParCompo == nullptr || api_.CalCompo == nullptr || api_.CalOpera == nullptr)
    throw ToolError(kExitLibrary, "the Zorvanel module lacks InitParCompo, CalCompo or CalOpera");
  testhost::linkZone(components_[0], zone);
  parameters_[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0;
  std::uint16_t recordIndex = 0;
  std::uint16_t counter = 0;
  if (api_.InitParCompo(0, 0, &recordIndex, components_.variable(), operations_.variable(), 0,
                        &counter, 0, 0, parameters_.data()) == 0)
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
