// The x86-64 floating-point state (SSE and x87), read and set directly, so that a test can
// play a host that unmasks exceptions and see exactly what a call left behind.
#pragma once

#include <xmmintrin.h>

#include <cfenv>
#include <cstdint>

#if defined(_WIN32)
#include <float.h>
#endif

namespace zorvanel::test {

struct FpState {
  unsigned mxcsr;            // SSE control (masks, rounding) and flags (bits 0..5)
  std::uint16_t x87Control;  // x87 masks, precision and rounding
  std::uint16_t x87Status;   // x87 flags in bits 0..5

  [[nodiscard]] unsigned sseControl() const { return mxcsr & ~kSseFlags; }
  [[nodiscard]] unsigned sseFlags() const { return mxcsr & kSseFlags; }
  [[nodiscard]] unsigned x87Flags() const { return x87Status & kX87Flags; }

  // Both units' control and status words, flags included. The x87 condition codes are
  // left out: they are scratch under both platforms' calling conventions (every x87
  // comparison sets them), and nothing reads them across a call.
  friend bool operator==(const FpState& a, const FpState& b) {
    return a.mxcsr == b.mxcsr && a.x87Control == b.x87Control &&
           (a.x87Status & ~kX87ConditionCodes) == (b.x87Status & ~kX87ConditionCodes);
  }

  static constexpr unsigned kSseFlags = 0x3F;
  static constexpr unsigned kX87Flags = 0x3F;
  static constexpr std::uint16_t kX87ConditionCodes = 0x4700;  // C0, C1, C2, C3
  // Invalid operation, division by zero and overflow: their SSE mask bits and x87 bits.
  static constexpr unsigned kSseFaultMasks = (1u << 7) | (1u << 9) | (1u << 10);
  static constexpr std::uint16_t kX87FaultMasks = (1u << 0) | (1u << 2) | (1u << 3);
  static constexpr unsigned kSseInexactFlag = 1u << 5;
  static constexpr std::uint16_t kX87InexactFlag = 1u << 5;
};

inline FpState readFpState() {
  FpState state{};
  state.mxcsr = _mm_getcsr();
  asm volatile("fnstcw %0" : "=m"(state.x87Control));
  asm volatile("fnstsw %0" : "=m"(state.x87Status));
  return state;
}

// Puts the control words (and SSE flags) of `state` in place, with no x87 flag pending.
inline void setFpControl(const FpState& state) {
  asm volatile("fnclex");
  asm volatile("fldcw %0" : : "m"(state.x87Control));
  _mm_setcsr(state.mxcsr);
}

// Raises the x87 flags in `flags` without an operation that could trap (they must be
// masked for the host to go on, as a host's own inexact flag is).
inline void raiseX87Flags(std::uint16_t flags) {
  struct {
    std::uint16_t control, unused1, status, unused2;
    std::uint32_t rest[5];
  } environment;
  asm volatile("fnstenv %0" : "=m"(environment));
  environment.status = static_cast<std::uint16_t>(environment.status | flags);
  asm volatile("fldenv %0" : : "m"(environment));
}

// A host that unmasks invalid operation, division by zero and overflow (or the fault
// flags `excepts` names) in both units for the life of this object, the way a host on
// its platform does it, and has raised the inexact flag in both: any of them raised and
// not masked inside a call would trap.
// Linux: feenableexcept, which unmasks in the SSE and the x87 control words. Windows: the
// x64 runtime's _controlfp_s sets only the MXCSR, so the x87 word is set as the host's
// own runtime sets it (Delphi's Set8087CW is one fldcw).
class UnmaskedHostFaults {
 public:
  explicit UnmaskedHostFaults(int excepts = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)
      : saved_(readFpState()) {
    // No flag may be pending when its exception is unmasked: a host with one would trap
    // at its own next x87 instruction (the test program's runtime may have left one, as
    // a masked x87 operation of its own does).
    asm volatile("fnclex");
    _mm_setcsr(_mm_getcsr() & ~FpState::kSseFlags);
#if defined(_WIN32)
    unsigned masks = 0;
    if ((excepts & FE_INVALID) != 0) masks |= _EM_INVALID;
    if ((excepts & FE_DIVBYZERO) != 0) masks |= _EM_ZERODIVIDE;
    if ((excepts & FE_OVERFLOW) != 0) masks |= _EM_OVERFLOW;
    unsigned current = 0;
    _controlfp_s(&current, 0, 0);
    _controlfp_s(&current, current & ~masks, _MCW_EM);
    std::uint16_t x87 = 0;
    asm volatile("fnstcw %0" : "=m"(x87));
    x87 = static_cast<std::uint16_t>(x87 & ~excepts);  // FE_* are the x87 mask bits
    asm volatile("fldcw %0" : : "m"(x87));
#else
    feenableexcept(excepts);
#endif
    _mm_setcsr(_mm_getcsr() | FpState::kSseInexactFlag);
    raiseX87Flags(FpState::kX87InexactFlag);
    host_ = readFpState();
  }
  ~UnmaskedHostFaults() {
    setFpControl(saved_);
  }
  UnmaskedHostFaults(const UnmaskedHostFaults&) = delete;
  UnmaskedHostFaults& operator=(const UnmaskedHostFaults&) = delete;

  // The state the host set, as read back.
  [[nodiscard]] const FpState& host() const {
    return host_;
  }

 private:
  FpState saved_;
  FpState host_{};
};

}  // namespace zorvanel::test
