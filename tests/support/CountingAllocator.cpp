/*
 * Replaces the global allocation and deallocation operators so that each new adds one to a
 * process-wide count and to a count kept per thread. The forms of new lead to two helpers, plain
 * and aligned, which take memory from malloc and aligned_alloc. The forms of delete pass it to
 * free, which accepts both, so sizes and alignments can be ignored there. Frees are not counted:
 * the numbers only go up.
 */
#include "support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed order is enough, as only the total matters and no other data is published through it. It
// is constant-initialised, so it is ready for allocations made by static constructors.
std::atomic<std::size_t> gAllocations{0};
thread_local std::size_t tAllocations = 0;

void* allocate(std::size_t size) {
  // Counted before the attempt, so an allocation that fails is counted too.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
  // malloc(0) may return null, which would look like a failure, while new has to return a non-null
  // pointer even for zero bytes.
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
  const auto a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at 32 give 71 /
  // 32 * 32 = 64. Zero stays zero and takes one whole unit instead.
  std::size_t rounded = (size + a - 1) / a * a;
  if (rounded == 0) rounded = a;
  if (void* p = std::aligned_alloc(a, rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace cp::test {
std::size_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
std::size_t threadAllocationCount() { return tAllocations; }
}  // namespace cp::test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// The nothrow forms too: the standard library uses them (std::stable_sort's buffer), and a
// sanitizer's own version paired with our delete would mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The exception has to be caught here: leaving a noexcept function, it would end the program.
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
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
