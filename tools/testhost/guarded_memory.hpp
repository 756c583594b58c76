// Host memory that faults on the first byte past its end: every block is placed so that
// its last byte lies right before an inaccessible guard page, and the bytes before it
// (up to the start of its pages) hold a canary that a stray write would change. A library
// that reads or writes one element past a host array's count then crashes at once
// instead of going unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zorvanel::testhost {

// A block of `size` bytes ending against a guard page; zero-filled, canary before it.
class GuardedBlock {
 public:
  static constexpr unsigned char kCanary = 0xA5;

  explicit GuardedBlock(std::size_t size);  // throws std::bad_alloc
  ~GuardedBlock();
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;

  [[nodiscard]] unsigned char* data() const noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  // True while every byte before the block, in its pages, still holds the canary.
  [[nodiscard]] bool canaryIntact() const noexcept;

 private:
  unsigned char* base_ = nullptr;  // start of the mapping
  std::size_t mapped_ = 0;         // accessible pages plus the guard page
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// One host record (or any trivially copyable value) ending against a guard page.
template <class Record>
class GuardedRecord {
  static_assert(std::is_trivially_copyable_v<Record>);

 public:
  GuardedRecord() : block_(sizeof(Record)) {}
  [[nodiscard]] Record* get() const noexcept { return reinterpret_cast<Record*>(block_.data()); }
  Record* operator->() const noexcept { return get(); }
  Record& operator*() const noexcept { return *get(); }
  [[nodiscard]] bool canaryIntact() const noexcept { return block_.canaryIntact(); }

 private:
  GuardedBlock block_;
};

// A text buffer of `capacity` units ending against a guard page (capacity 0: the guard
// page itself, so that any write faults).
template <class Unit>
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t capacity, Unit fill = Unit{})
      : block_(capacity * sizeof(Unit)), capacity_(capacity) {
    for (std::size_t i = 0; i < capacity; ++i) data()[i] = fill;
  }
  [[nodiscard]] Unit* data() const noexcept { return reinterpret_cast<Unit*>(block_.data()); }
  [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
  [[nodiscard]] bool canaryIntact() const noexcept { return block_.canaryIntact(); }

 private:
  GuardedBlock block_;
  std::size_t capacity_;
};

// A host array (the count in the 8 bytes before the first element, a host variable
// holding the pointer to it) whose last element ends against a guard page.
template <class Element>
class GuardedHostArray {
  static_assert(std::is_trivially_copyable_v<Element>);
  static_assert(sizeof(Element) % alignof(Element) == 0);

 public:
  explicit GuardedHostArray(std::size_t count)
      : block_(sizeof(std::int64_t) + count * sizeof(Element)), count_(count) {
    static_assert(alignof(Element) <= sizeof(std::int64_t));
    setStoredCount(static_cast<std::int64_t>(count));
    variable_ = data();
  }

  [[nodiscard]] Element* data() const noexcept {
    return reinterpret_cast<Element*>(block_.data() + sizeof(std::int64_t));
  }
  [[nodiscard]] std::size_t size() const noexcept { return count_; }
  Element& operator[](std::size_t index) const noexcept { return data()[index]; }

  [[nodiscard]] Element** variable() noexcept { return &variable_; }
  // The host's variable holds null: an empty array.
  void makeNull() noexcept { variable_ = nullptr; }
  // Writes another count than the real one; a larger one would let a library reach the
  // guard page, a smaller one (0, negative) hides elements it must not touch.
  void setStoredCount(std::int64_t stored) noexcept {
    std::memcpy(block_.data(), &stored, sizeof stored);
  }
  [[nodiscard]] bool canaryIntact() const noexcept { return block_.canaryIntact(); }

 private:
  GuardedBlock block_;
  std::size_t count_;
  Element* variable_ = nullptr;
};

}  // namespace zorvanel::testhost
