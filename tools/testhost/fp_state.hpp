// The x86-64 floating-point state (SSE and x87), read and set directly, so that a test can
// play a host that unmasks exceptions and see exactly what a call left behind.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace zorvanel::test {

struct FpState {
  unsigned mxcsr;            // SSE control (masks, rounding) and flags (bits 0..5)
  std::uint16_t x87Control;  // x87 masks, precision and rounding
  std::uint16_t x87Status;   // x87 flags in bits 0..5

  [[nodiscard]] unsigned sseControl() const { return mxcsr & ~kSseFlags; }
  [[nodiscard]] unsigned sseFlags() const { return mxcsr & kSseFlags; }
  [[nodiscard]] unsigned x87Flags() const { return x87Status & kX87Flags; }

  static constexpr unsigned kSseFlags = 0x3F;
  static constexpr unsigned kX87Flags = 0x3F;
  // Invalid operation, division by zero and overflow: their SSE mask bits and x87 bits.
  static constexpr unsigned kSseFaultMasks = (1u << 7) | (1u << 9) | (1u << 10);
  static constexpr std::uint16_t kX87FaultMasks = (1u << 0) | (1u << 2) | (1u << 3);
  static constexpr unsigned kSseInexactFlag = 1u << 5;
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

// A host that unmasks invalid operation, division by zero and overflow for the life of
// this object (and has raised the inexact flag): any of them raised and not masked
// inside a call would trap.
class UnmaskedHostFaults {
 public:
  UnmaskedHostFaults() : saved_(readFpState()) {
    FpState host = saved_;
    host.mxcsr = (saved_.sseControl() & ~FpState::kSseFaultMasks) | FpState::kSseInexactFlag;
    host.x87Control = static_cast<std::uint16_t>(saved_.x87Control & ~FpState::kX87FaultMasks);
    setFpControl(host);
    host_ = readFpState();
  }
  ~UnmaskedHostFaults() { setFpControl(saved_); }
  UnmaskedHostFaults(const UnmaskedHostFaults&) = delete;
  UnmaskedHostFaults& operator=(const UnmaskedHostFaults&) = delete;

  // The state the host set, as read back.
  [[nodiscard]] const FpState& host() const { return host_; }

 private:
  FpState saved_;
  FpState host_{};
};

}  // namespace zorvanel::test
