// What the library remembers for its whole life: the host's windows, its language and
// the module of its number-text library. Nothing else survives between calls.
#pragma once

#include <atomic>
#include <cstdint>

namespace zorvanel {

class LibraryState {
 public:
  // Exports that do not take the lock (PrintCompo, TypeCompoVisual) read the language too,
  // hence atomics. Each item stands alone, so no ordering between them is needed: relaxed
  // keeps the store a plain move on the simulation's hot path.
  void storeLanguage(std::uint16_t language) noexcept {
    language_.store(language, std::memory_order_relaxed);
  }
  [[nodiscard]] std::uint16_t language() const noexcept {
    return language_.load(std::memory_order_relaxed);
  }

  void setApplicationWindow(void* window) noexcept { applicationWindow_.store(window); }
  [[nodiscard]] void* applicationWindow() const noexcept { return applicationWindow_.load(); }

  void setHostWindow(void* window) noexcept { hostWindow_.store(window); }
  [[nodiscard]] void* hostWindow() const noexcept { return hostWindow_.load(); }

  void setNumberTextModule(std::uintptr_t module) noexcept { numberTextModule_.store(module); }
  [[nodiscard]] std::uintptr_t numberTextModule() const noexcept {
    return numberTextModule_.load();
  }

 private:
  std::atomic<std::uint16_t> language_{0};
  std::atomic<void*> applicationWindow_{nullptr};
  std::atomic<void*> hostWindow_{nullptr};
  std::atomic<std::uintptr_t> numberTextModule_{0};
};

LibraryState& libraryState() noexcept;

}  // namespace zorvanel
