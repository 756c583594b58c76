// The host's floating-point environment is not ours: a host may unmask exceptions, and
// an unmasked invalid operation, division by zero or overflow would trap inside the
// library. An export that computes holds a FloatingPointScope: it saves the host's
// environment, masks every exception, and puts the host's environment (flags included)
// back on every way out. Code inside that tests status flags clears them itself. Calls out to the
// host (messages, number-text functions, the message pump) go through callOut, which gives the host
// its own environment for the duration of the call.
#pragma once

#include <cfenv>
#include <cstdint>

#if defined(__x86_64__) && defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace zorvanel::platform {

#if defined(__x86_64__) && defined(__SSE2__)

// On x86-64 the standard <cfenv> calls save the whole x87 environment (fnstenv), some
// 130 ns a call: more than a time step costs. Doubles are computed in SSE registers, so
// the scope switches MXCSR and touches the x87 unit only when the host unmasked its
// exceptions or chose a directed rounding, or a runtime function left x87 flags behind.
// Only the Windows runtime's math functions run on the x87 unit; glibc's double functions
// never do, so on Linux the x87 state is not ours to guard (reading it costs more than
// the rest of the scope).
#if defined(_WIN32)
inline constexpr bool kRuntimeMathUsesX87 = true;
#else
inline constexpr bool kRuntimeMathUsesX87 = false;
#endif

class FloatingPointScope {
 public:
  FloatingPointScope() noexcept { enter(); }
  ~FloatingPointScope() { leave(); }
  FloatingPointScope(const FloatingPointScope&) = delete;
  FloatingPointScope& operator=(const FloatingPointScope&) = delete;

  template <class Call>
  decltype(auto) callOut(Call&& call) {
    struct Reenter {
      FloatingPointScope& scope;
      explicit Reenter(FloatingPointScope& s) noexcept : scope(s) { scope.leave(); }
      ~Reenter() { scope.enter(); }  // the host may have changed its environment meanwhile
    } reenter{*this};
    return call();
  }

 private:
  static constexpr unsigned kSseMasks = 0x1F80u;     // all six exception masks
  static constexpr unsigned kSseRounding = 0x6000u;  // 0: to nearest
  static constexpr std::uint16_t kX87Masks = 0x3F;
  static constexpr std::uint16_t kX87Rounding = 0x0C00;
  static constexpr std::uint16_t kX87Flags = 0x3F;

  void enter() noexcept {
    hostMxcsr_ = _mm_getcsr();
    // A host that already masks everything and rounds to nearest (the usual case) keeps
    // its MXCSR untouched: faults are found by checking results, and the flags are put
    // back on leaving. Results depend on rounding to nearest, so a directed mode goes too.
    if ((hostMxcsr_ & (kSseMasks | kSseRounding)) != kSseMasks)
      _mm_setcsr((hostMxcsr_ | kSseMasks) & ~kSseRounding);
    if constexpr (kRuntimeMathUsesX87) enterX87();
  }

  void enterX87() noexcept {
    asm volatile("fnstcw %0" : "=m"(hostX87Control_));
    asm volatile("fnstsw %0" : "=m"(hostX87Status_));
    if (x87NeedsOurs()) {
      const std::uint16_t ours =
          static_cast<std::uint16_t>((hostX87Control_ | kX87Masks) & ~kX87Rounding);
      asm volatile("fldcw %0" : : "m"(ours));
    }
  }

  [[nodiscard]] bool x87NeedsOurs() const noexcept {
    return (hostX87Control_ & (kX87Masks | kX87Rounding)) != kX87Masks;
  }

  void leave() noexcept {
    if constexpr (kRuntimeMathUsesX87) leaveX87();
    // Flags raised here are ours, not the host's.
    if (_mm_getcsr() != hostMxcsr_) _mm_setcsr(hostMxcsr_);
  }

  void leaveX87() noexcept {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    if (((status ^ hostX87Status_) & kX87Flags) != 0) {
      // x87 flags raised here: put the host's back, or an unmasked one would trap at the
      // host's next x87 instruction.
      struct {
        std::uint16_t control, unused1, status, unused2;
        std::uint32_t rest[5];
      } environment;
      asm volatile("fnstenv %0" : "=m"(environment));
      environment.status = static_cast<std::uint16_t>((environment.status & ~kX87Flags) |
                                                      (hostX87Status_ & kX87Flags));
      environment.control = hostX87Control_;
      asm volatile("fldenv %0" : : "m"(environment));
    } else if (x87NeedsOurs()) {
      asm volatile("fldcw %0" : : "m"(hostX87Control_));
    }
  }

  unsigned hostMxcsr_ = 0;
  std::uint16_t hostX87Control_ = 0;
  std::uint16_t hostX87Status_ = 0;
};

#else

class FloatingPointScope {
 public:
  FloatingPointScope() noexcept { hold(); }
  ~FloatingPointScope() { std::fesetenv(&host_); }
  FloatingPointScope(const FloatingPointScope&) = delete;
  FloatingPointScope& operator=(const FloatingPointScope&) = delete;

  template <class Call>
  decltype(auto) callOut(Call&& call) {
    struct Reenter {
      std::fenv_t& host;
      explicit Reenter(std::fenv_t& h) noexcept : host(h) { std::fesetenv(&host); }
      ~Reenter() { hold(host); }
    } reenter{host_};
    return call();
  }

 private:
  static void hold(std::fenv_t& host) noexcept {
    std::feholdexcept(&host);
    std::fesetround(FE_TONEAREST);
  }
  void hold() noexcept { hold(host_); }

  std::fenv_t host_;
};

#endif

}  // namespace zorvanel::platform
