// Instructions per call on Win64, where callgrind does not run: the processor's trap flag
// raises a single-step exception after every instruction, and a vectored handler counts
// them (and, for a profile, the address of each). Slow, about 10 us an instruction under
// Wine, so a count covers a few thousand calls, not a whole cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace zorvanel::bench::lite {

struct StepCount {
  std::int64_t instructions = 0;
  std::map<std::uintptr_t, std::int64_t> byAddress;  // filled only when asked for
};

// Whether single steps can be counted here: on Win64, once the handler is installed.
[[nodiscard]] bool canCountSteps();

// The instructions `work` executes on this thread, its own call included.
[[nodiscard]] StepCount countSteps(const std::function<void()>& work, bool byAddress);

}  // namespace zorvanel::bench::lite
