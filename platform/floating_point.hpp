// The host's floating-point environment is not ours: a host may unmask exceptions, and
// an unmasked invalid operation, division by zero or overflow would trap inside the
// library. An export that computes holds a FloatingPointScope: it saves the host's
// control and status words of both units (SSE and x87), masks every exception, and puts
// the host's words (flags included) back on every way out. Code inside that tests status
// flags holds a FlagSection of its own. Calls out to the host (messages, number-text
// functions, the message pump, the modal windows) go through callOut, which gives the
// host its environment as the export found it for the duration of the call; whatever that
// call leaves in either unit is dropped, and the export hands back the words it found.
//
// Nothing here puts a flag back by raising it (feraiseexcept raises through the x87 unit
// and traps where the host unmasked it): flags are written into the status words.
#pragma once

#include <cfenv>
#include <cstdint>

#if defined(__x86_64__) && defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace zorvanel::platform {

// Marks a scope whose own code computes only on the SSE unit (see
// FloatingPointScope::enter()); elsewhere it changes nothing.
struct SseOnlyCode {};
inline constexpr SseOnlyCode kSseOnlyCode{};

#if defined(__x86_64__) && defined(__SSE2__)

// ---- The two units' words, read and written without an operation that can trap ---------
namespace fpu {

inline constexpr unsigned kSseMasks = 0x1F80u;     // all six exception masks
inline constexpr unsigned kSseRounding = 0x6000u;  // 0: to nearest
inline constexpr unsigned kSseFlags = 0x3Fu;
inline constexpr std::uint16_t kX87Masks = 0x3F;
inline constexpr std::uint16_t kX87Rounding = 0x0C00;
inline constexpr std::uint16_t kX87Flags = 0x3F;
// The flags with the stack-fault and error-summary bits: what a put-back restores.
inline constexpr std::uint16_t kX87Exceptions = 0xFF;
// Invalid operation, division by zero and overflow: the same bits in both status words.
inline constexpr unsigned kFaultFlags = 0x01u | 0x04u | 0x08u;

[[nodiscard]] inline std::uint16_t x87Control() noexcept {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

[[nodiscard]] inline std::uint16_t x87Status() noexcept {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  return status;
}

inline void setX87Control(std::uint16_t control) noexcept {
  asm volatile("fldcw %0" : : "m"(control));
}

// Loads `control` with the exception bits of `status` in one fldenv, so that no moment
// has our flags under the host's unmasked control word (the next x87 instruction would
// trap).
inline void setX87(std::uint16_t control, std::uint16_t status) noexcept {
  struct {
    std::uint16_t control, unused1, status, unused2;
    std::uint32_t rest[5];
  } environment;
  asm volatile("fnstenv %0" : "=m"(environment));
  environment.control = control;
  environment.status = static_cast<std::uint16_t>((environment.status & ~kX87Exceptions) |
                                                  (status & kX87Exceptions));
  asm volatile("fldenv %0" : : "m"(environment));
}

// Both units' status flags, as FlagSection saves them.
struct Flags {
  unsigned sse;
  std::uint16_t x87;
};

[[nodiscard]] inline bool faultFlagRaised() noexcept {
  return ((_mm_getcsr() | x87Status()) & kFaultFlags) != 0;
}

// Clears both units' flags; fnclex waits for nothing and cannot trap.
inline void clearFlags() noexcept {
  _mm_setcsr(_mm_getcsr() & ~kSseFlags);
  asm volatile("fnclex");
}

}  // namespace fpu

// Saves both units' status flags and clears them; puts them back, exactly, on every way
// out. The control words are not touched.
class FlagSection {
 public:
  FlagSection() noexcept : caller_{_mm_getcsr() & fpu::kSseFlags, fpu::x87Status()} {
    fpu::clearFlags();
  }
  ~FlagSection() {
    _mm_setcsr((_mm_getcsr() & ~fpu::kSseFlags) | caller_.sse);
    if (((fpu::x87Status() ^ caller_.x87) & fpu::kX87Exceptions) != 0)
      fpu::setX87(fpu::x87Control(), caller_.x87);
  }
  FlagSection(const FlagSection&) = delete;
  FlagSection& operator=(const FlagSection&) = delete;

 private:
  fpu::Flags caller_;
};

class FloatingPointScope {
 public:
  FloatingPointScope() noexcept { enter(kRuntimeUsesX87); }
  explicit FloatingPointScope(SseOnlyCode) noexcept { enter(false); }
  ~FloatingPointScope() { leave(); }
  FloatingPointScope(const FloatingPointScope&) = delete;
  FloatingPointScope& operator=(const FloatingPointScope&) = delete;

  // The call runs in the host's words as the export found them; afterwards ours are put
  // back over whatever the call left, and on leaving the host's own words again, so that
  // nothing a system call or a handler raised or set reaches the host.
  template <class Call>
  decltype(auto) callOut(Call&& call) {
    struct Reenter {
      FloatingPointScope& scope;
      explicit Reenter(FloatingPointScope& s) noexcept : scope(s) {
        scope.guardX87AfterCallOut();
        scope.leave();
      }
      ~Reenter() { scope.mask(); }
    } reenter{*this};
    return call();
  }

 private:
  // Both units. A host that already masks everything and rounds to nearest (the usual
  // case) keeps its control words untouched: faults are found by checking results, and
  // the flags are put back on leaving. Results depend on rounding to nearest, so a
  // directed mode goes too.
  // The x87 status word costs some 6 ns a read, each way, so it is read only where the
  // x87 unit can raise a flag. On Linux nothing the library runs computes on it (glibc's
  // double functions never do, and a FlagSection puts back what it touches). On Windows
  // the runtime code a scope may reach does: mingw-w64's printf and stream formatting of
  // numbers, its nearbyint, sincos and atan2 (the drawing), its maths. A scope marked
  // SseOnlyCode (the time-step exports) reaches none of them: the waveforms' maths there
  // are msvcrt.dll's SSE2 functions and our own (platform/maths.hpp), the rest is
  // compiled for SSE2 (no x87 instruction in those exports' code, checked on the built
  // DLL), and whatever else runs goes through callOut, which reads the status word first
  // (guardX87AfterCallOut). Such a scope, as every scope on Linux, leaves the host's x87
  // status word as found without reading it, since nothing in between writes it; only
  // when the host's x87 control word is not ours (unmasked, or a directed rounding) is
  // the status saved and our control word loaded, and both go back on leaving.
  void enter(bool x87Computes) noexcept {
    hostMxcsr_ = _mm_getcsr();
    if ((hostMxcsr_ & (fpu::kSseMasks | fpu::kSseRounding)) != fpu::kSseMasks)
      _mm_setcsr((hostMxcsr_ | fpu::kSseMasks) & ~fpu::kSseRounding);
    hostX87Control_ = fpu::x87Control();
    const bool x87NotOurs = x87NeedsOurs();
    guardX87_ = x87Computes || x87NotOurs;
    if (!guardX87_) return;
    hostX87Status_ = fpu::x87Status();
    if (x87NotOurs) fpu::setX87Control(ourX87Control());
  }

  // Our control words again after a call out, from the host's words saved on entry,
  // whatever the call left; the flags it raised are dropped on leaving.
  void mask() noexcept {
    _mm_setcsr(((hostMxcsr_ | fpu::kSseMasks) & ~fpu::kSseRounding) & ~fpu::kSseFlags);
    if (fpu::x87Control() != ourX87Control()) fpu::setX87Control(ourX87Control());
  }

  // A call out runs code that is not ours (the host's handlers, the system's window and
  // drawing functions), which may leave any word in the x87 unit too: from the first call
  // out on, both x87 words go back on leaving, whatever the platform.
  void guardX87AfterCallOut() noexcept {
    if (!guardX87_) {
      hostX87Status_ = fpu::x87Status();  // nothing of ours ran on the x87 unit since entry
      guardX87_ = true;
    }
    calledOut_ = true;
  }

  [[nodiscard]] std::uint16_t ourX87Control() const noexcept {
    return static_cast<std::uint16_t>((hostX87Control_ | fpu::kX87Masks) & ~fpu::kX87Rounding);
  }

  [[nodiscard]] bool x87NeedsOurs() const noexcept {
    return (hostX87Control_ & (fpu::kX87Masks | fpu::kX87Rounding)) != fpu::kX87Masks;
  }

  // The x87 flags go back with the host's control word in one step; MXCSR, whose flags
  // never trap when loaded, in one write: writing the saved word back costs less than
  // reading it again to compare. Forced inline on Windows, where GCC otherwise keeps it out
  // of line (a call at the end of every export); forced on Linux it costs the time step a
  // few instructions.
#if defined(_WIN32)
  [[gnu::always_inline]] void leave() noexcept {
#else
  void leave() noexcept {
#endif
    if (calledOut_) {
      if (fpu::x87Control() != hostX87Control_ ||
          ((fpu::x87Status() ^ hostX87Status_) & fpu::kX87Exceptions) != 0)
        fpu::setX87(hostX87Control_, hostX87Status_);
    } else if (guardX87_) {
      if (((fpu::x87Status() ^ hostX87Status_) & fpu::kX87Exceptions) != 0)
        fpu::setX87(hostX87Control_, hostX87Status_);
      else if (x87NeedsOurs())
        fpu::setX87Control(hostX87Control_);
    }
    _mm_setcsr(hostMxcsr_);
  }

#if defined(_WIN32)
  static constexpr bool kRuntimeUsesX87 = true;
#else
  static constexpr bool kRuntimeUsesX87 = false;
#endif

  unsigned hostMxcsr_ = 0;
  std::uint16_t hostX87Control_ = 0;
  std::uint16_t hostX87Status_ = 0;
  bool guardX87_ = false;
  bool calledOut_ = false;
};

#else

// Elsewhere the standard calls do it; no unit there traps on a flag written back.
namespace fpu {
inline constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
[[nodiscard]] inline bool faultFlagRaised() noexcept {
  return std::fetestexcept(kFaultFlags) != 0;
}
inline void clearFlags() noexcept {
  std::feclearexcept(FE_ALL_EXCEPT);
}
}  // namespace fpu

class FlagSection {
 public:
  FlagSection() noexcept {
    std::fegetexceptflag(&caller_, FE_ALL_EXCEPT);
    fpu::clearFlags();
  }
  ~FlagSection() { std::fesetexceptflag(&caller_, FE_ALL_EXCEPT); }
  FlagSection(const FlagSection&) = delete;
  FlagSection& operator=(const FlagSection&) = delete;

 private:
  std::fexcept_t caller_;
};

class FloatingPointScope {
 public:
  FloatingPointScope() noexcept { hold(); }
  explicit FloatingPointScope(SseOnlyCode) noexcept { hold(); }
  ~FloatingPointScope() { std::fesetenv(&host_); }
  FloatingPointScope(const FloatingPointScope&) = delete;
  FloatingPointScope& operator=(const FloatingPointScope&) = delete;

  // As above: the host's environment of the entry during the call, ours after it, the
  // host's of the entry on leaving.
  template <class Call>
  decltype(auto) callOut(Call&& call) {
    struct Reenter {
      std::fenv_t& host;
      explicit Reenter(std::fenv_t& h) noexcept : host(h) { std::fesetenv(&host); }
      ~Reenter() {
        std::fenv_t left;
        hold(left);
      }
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
