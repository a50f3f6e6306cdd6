#pragma once

#include <cstddef>

namespace cp::test {

// Counts every global operator new in the process. Linking cp_testsupport replaces the global
// allocation functions; the count is always on, so a test reads it around the code it checks.
std::size_t allocationCount();

// Allocations made while this object lives.
class AllocationCounter {
 public:
  AllocationCounter() : start_(allocationCount()) {}
  std::size_t count() const { return allocationCount() - start_; }

 private:
  std::size_t start_;
};

}  // namespace cp::test
