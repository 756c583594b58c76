// The few names of Google Benchmark that the CalCompo benchmark files use, for the small
// timing harness (lite/main.cpp) that runs those same files where the library is not
// built: the Win64 DLL under Wine, and beside it the Linux module with the same code.
// A benchmark registered here is kept by name; the harness times the counted cases
// (counting.hpp) and asks the others only why they did not run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace benchmark {

template <class T>
inline void DoNotOptimize(T& value) {
  asm volatile("" : "+r,m"(value) : : "memory");
}
template <class T>
inline void DoNotOptimize(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}
inline void ClobberMemory() {
  asm volatile("" : : : "memory");
}

class State {
 public:
  struct [[gnu::unused]] Value {};
  class Iterator {
   public:
    explicit Iterator(State* state) : state_(state) {}
    Value operator*() const { return {}; }
    Iterator& operator++() {
      --state_->remaining_;
      return *this;
    }
    bool operator!=(const Iterator&) const { return state_->remaining_ > 0; }

   private:
    State* state_;
  };

  explicit State(std::int64_t iterations) : remaining_(iterations) {}
  Iterator begin() { return Iterator(this); }
  Iterator end() { return Iterator(this); }
  void SkipWithError(const char* message) {
    error_ = message;
    remaining_ = 0;
  }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::int64_t remaining_;
  std::string error_;
};

namespace internal {
class Benchmark {
 public:
  Benchmark(std::string name, std::function<void(State&)> body)
      : name_(std::move(name)), body_(std::move(body)) {}
  Benchmark* Iterations(std::int64_t) { return this; }
  [[nodiscard]] const std::string& name() const { return name_; }
  void run(State& state) { body_(state); }

 private:
  std::string name_;
  std::function<void(State&)> body_;
};

inline std::deque<Benchmark>& registered() {
  static std::deque<Benchmark> benchmarks;
  return benchmarks;
}
}  // namespace internal

template <class Body>
internal::Benchmark* RegisterBenchmark(const char* name, Body body) {
  return &internal::registered().emplace_back(name, std::function<void(State&)>(std::move(body)));
}

}  // namespace benchmark
