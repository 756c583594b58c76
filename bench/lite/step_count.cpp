#include "step_count.hpp"

#if defined(_WIN32)
#include <windows.h>

#include <array>
#endif

namespace zorvanel::bench::lite {

#if defined(_WIN32)
namespace {

constexpr DWORD kTrapFlag = 0x100;
constexpr std::size_t kTableSize = std::size_t{1} << 16;  // distinct addresses of one profile

struct Slot {
  std::uintptr_t address;
  std::int64_t count;
};

// Written only by the handler, on the counting thread, while `counting` is set: the handler
// must not allocate, so the profile is an open-addressed table made beforehand.
std::array<Slot, kTableSize> table;
volatile bool counting = false;
bool profiling = false;
std::int64_t steps = 0;
std::int64_t lostAddresses = 0;

void record(std::uintptr_t address) {
  std::size_t i = (address * 0x9E3779B97F4A7C15ull) >> 48;
  for (std::size_t probe = 0; probe < kTableSize; ++probe, i = (i + 1) % kTableSize) {
    if (table[i].address == address || table[i].address == 0) {
      table[i].address = address;
      ++table[i].count;
      return;
    }
  }
  ++lostAddresses;
}

LONG CALLBACK onSingleStep(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP)
    return EXCEPTION_CONTINUE_SEARCH;
  if (!counting) return EXCEPTION_CONTINUE_EXECUTION;
  ++steps;
  if (profiling) record(exception->ContextRecord->Rip);
  exception->ContextRecord->EFlags |= kTrapFlag;
  return EXCEPTION_CONTINUE_EXECUTION;
}

PVOID stepHandler() {
  static PVOID handler = AddVectoredExceptionHandler(1, onSingleStep);
  return handler;
}

}  // namespace

bool canCountSteps() {
  return stepHandler() != nullptr;
}

StepCount countSteps(const std::function<void()>& work, bool byAddress) {
  StepCount result;
  if (stepHandler() == nullptr) return result;
  if (byAddress) table.fill({});
  steps = 0;
  lostAddresses = 0;
  profiling = byAddress;
  counting = true;
  asm volatile("pushfq\n\torq $0x100, (%%rsp)\n\tpopfq" ::: "memory", "cc");
  work();
  counting = false;  // the steps up to here belong to the harness, a few, every count alike
  result.instructions = steps;
  if (byAddress)
    for (const Slot& slot : table)
      if (slot.address != 0) result.byAddress[slot.address] = slot.count;
  if (lostAddresses != 0) result.byAddress[0] = lostAddresses;
  return result;
}

#else

bool canCountSteps() {
  return false;
}

StepCount countSteps(const std::function<void()>&, bool) {
  return {};
}

#endif

}  // namespace zorvanel::bench::lite
