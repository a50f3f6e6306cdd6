#pragma once

#include <cstddef>

namespace cp::test {

// Counts every global operator new in the process. Linking cp_testsupport replaces the global
// allocation functions; the count is always on, so a test reads it around the code it checks.
std::size_t allocationCount();
// The same, made by the calling thread only.
std::size_t threadAllocationCount();

// Allocations made while this object lives.
class AllocationCounter {
 public:
  AllocationCounter() : start_(allocationCount()) {}
  std::size_t count() const { return allocationCount() - start_; }

 private:
  std::size_t start_;
};

// Allocations made by this thread while this object lives. For the game's frames while the
// store's and the event worker's own threads may be busy with what the game handed them.
class ThreadAllocationCounter {
 public:
  ThreadAllocationCounter() : start_(threadAllocationCount()) {}
  std::size_t count() const { return threadAllocationCount() - start_; }

 private:
  std::size_t start_;
};

}  // namespace cp::test
