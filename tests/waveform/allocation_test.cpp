// CalCompo and CalOpera allocate nothing: the exports, linked into this program, called
// under a global operator new that counts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "testhost/test_host.hpp"
#include "tests/waveform/simulation_host.hpp"
#include "tests/waveform/zone_builder.hpp"

namespace {

// Opens the count only while allocationsOf runs its calls. It starts false, so what static
// initialisers and the test framework allocate passes through uncounted. Both variables are atomic
// because operator new may be entered from any thread.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Every replaced operator new below ends here. The count goes up before the memory is asked for,
// so a failed attempt counts as well.
void* allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (counting.load()) ++allocations;
  // malloc(0) may return null, which would read as a failure below, while operator new has to
  // return a real pointer for a size of 0.
  if (size == 0) size = 1;
  void* block = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size);
  } else {
#if defined(_WIN32)
    block = _aligned_malloc(size, alignment);
#else
    // posix_memalign reports failure by its return value and need not set the pointer, so null is
    // stored here for the shared check below.
    if (posix_memalign(&block, alignment, size) != 0) block = nullptr;
#endif
  }
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The alignment must be the one the block was allocated with. On Windows it decides between free
// and _aligned_free, which do not accept each other's blocks; elsewhere free takes both kinds.
void release(void* block, std::size_t alignment = alignof(std::max_align_t)) {
  if (block == nullptr) return;
#if defined(_WIN32)
  if (alignment > alignof(std::max_align_t)) {
    _aligned_free(block);
    return;
  }
#else
  (void)alignment;
#endif
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
// The nothrow forms turn bad_alloc into null: an exception leaving a noexcept function would end
// the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
// The sized forms drop the size, since free finds the extent of the block by itself.
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block);
}
void operator delete(void* block, std::align_val_t alignment) noexcept {
  release(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::align_val_t alignment) noexcept {
  release(block, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
  release(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept {
  release(block, static_cast<std::size_t>(alignment));
}

namespace {

using zorvanel::test::constantFormula;
using zorvanel::test::Formula;
using zorvanel::test::SimulationExports;
using zorvanel::test::SimulationHost;
using zorvanel::test::ZoneBuilder;

// The exports as linked into this program.
constexpr SimulationExports kLinkedExports{&::InitParCompo, &::CalCompo, &::CalOpera};

// Counts the allocations of `calls`.
template <class Calls>
long allocationsOf(Calls&& calls) {
  // The count is cleared before the gate opens and read after it closes, so each use starts from
  // 0.
  allocations = 0;
  counting = true;
  calls();
  counting = false;
  return allocations.load();
}

// Shows that the replaced operators are the ones in use; without it a count of 0 in the next test
// could come from a counter that is never reached.
TEST(Allocation, TheCounterSeesAnAllocation) {
  EXPECT_EQ(allocationsOf([] { auto block = std::make_unique<int>(7); }), 1);
}

TEST(Allocation, TimeStepsAllocateNothing) {
  // Every function code in one 10-segment waveform, then the other ways to a value.
  ZoneBuilder everyCode;
  // The offsets 3 and 7 take each of the three function slots through all codes 0 to 9 in
  // different combinations: k = 5 gives 5, 8 and 2.
  for (int k = 0; k < 10; ++k) {
    Formula formula{.a = 0.3, .b = 1.5, .e = 2, .c = 0.1, .d = 2, .f = 0.5, .g = 0.5, .h = 0.1};
    formula.fnc1 = k;
    formula.fnc2 = (k + 3) % 10;
    formula.fnc3 = (k + 7) % 10;
    everyCode.segment(formula, k, k + 1);
  }
  const TZonePar zones[] = {
      ZoneBuilder(everyCode).timeScale(7).endless(),
      ZoneBuilder().timeScale(7).endless().pointCurve().column(0, 0.5).column(100, 2.0),
      ZoneBuilder().amplitudePhase(2.0, 0.5, 50.0),
  };
  for (const TZonePar& zone : zones) {
    // The host, the zone and the library entries are set up before counting starts, so their own
    // allocations do not matter.
    SimulationHost host(kLinkedExports);
    host.setZone(zone);
    zorvanel::testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", 1, 8);
    zorvanel::testhost::setLibraryEntry(host.libraries[1], "wendralux.dll", 2, 8);
    host.parameters[60] = 1.0;
    host.components[0].TypeEnvCtrl = 50.0;
    TResultOpera result{};
    const long count = allocationsOf([&] {
      // The last t is 199 * 1.3e-4 = 0.02587 s, past the end of a 10 ms pass and of the 20 ms pass
      // that 50 Hz asks for.
      for (int step = 0; step < 200; ++step) {
        const double t = step * 1.3e-4;
        // An initializer_list's array is not taken from the heap, so this loop adds nothing to the
        // count.
        for (const std::uint16_t kind : std::initializer_list<std::uint16_t>{
                 ZV_CALL_STEP_PREVIOUS, ZV_CALL_STEP, ZV_CALL_CLEAR, ZV_CALL_STEP_FLAGGED,
                 ZV_CALL_FLAG})
          host.calCompo(kind, t, 1e-6, step % 3 + 1);
        host.calCompo(ZV_CALL_STEP, t, 0.0, 4);  // a fault
        host.calOpera(&result, t, 1e-6, step % 3 + 1);
        host.calOpera(&result, t, 1e-6, 1, SimulationHost::kResistanceRecord);
        // Changes the mode for the next step: 1 after even steps, 0 after odd ones, so both
        // settings are counted.
        host.parameters[ZV_PARAM_MODE] = step % 2 == 0 ? 1.0 : 0.0;
      }
    });
    EXPECT_EQ(count, 0);
    EXPECT_NE(host.valueCell, SimulationHost::kUntouched);  // the calls did compute
  }
}

}  // namespace
