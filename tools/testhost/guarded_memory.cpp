/*
 * Builds one mapping per block, laid out as canary bytes, then the caller's bytes, then one
 * inaccessible page. The constructor maps everything writable and withdraws access to the last
 * page before it fills the rest. canaryIntact rescans the front part whenever it is asked, and the
 * destructor releases the whole mapping.
 */
#include "testhost/guarded_memory.hpp"

#include <algorithm>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zorvanel::testhost {

namespace {

std::size_t pageSize() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

GuardedBlock::GuardedBlock(std::size_t size) : size_(size) {
  const std::size_t page = pageSize();
  // At least one accessible page, so that a canary always lies before the block.
  const std::size_t accessible = (size / page + 1) * page;
  // With 4096-byte pages, size 100 gives 4096 accessible bytes and data_ at offset 3996; size 4096
  // gives 8192 and offset 4096.
  mapped_ = accessible + page;
#if defined(_WIN32)
  base_ = static_cast<unsigned char*>(
      VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (base_ == nullptr) throw std::bad_alloc();
  DWORD previous = 0;
  if (!VirtualProtect(base_ + accessible, page, PAGE_NOACCESS, &previous)) {
    // A throwing constructor never reaches the destructor, so the mapping is released here.
    VirtualFree(base_, 0, MEM_RELEASE);
    throw std::bad_alloc();
  }
#else
  void* mapping =
      mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  base_ = static_cast<unsigned char*>(mapping);
  if (mprotect(base_ + accessible, page, PROT_NONE) != 0) {
    munmap(base_, mapped_);
    throw std::bad_alloc();
  }
#endif
  data_ = base_ + accessible - size;
  std::fill(base_, data_, kCanary);
  std::fill(data_, data_ + size, static_cast<unsigned char>(0));
}

GuardedBlock::~GuardedBlock() {
#if defined(_WIN32)
  VirtualFree(base_, 0, MEM_RELEASE);
#else
  munmap(base_, mapped_);
#endif
}

bool GuardedBlock::canaryIntact() const noexcept {
  return std::all_of(base_, data_, [](unsigned char byte) { return byte == kCanary; });
}

}  // namespace zorvanel::testhost
