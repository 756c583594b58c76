// The C boundary: what the body of every export, Zorvanel's and Bexlumar's, runs in.
#pragma once

#include <utility>

namespace zorvanel {

// Runs an export's body so that nothing but a plain value reaches the host: any C++
// exception (an allocation failure, say) ends the call with `fallback`.
template <class Result, class Body>
Result guarded(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return fallback;
  }
}

template <class Body>
void guarded(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace zorvanel
