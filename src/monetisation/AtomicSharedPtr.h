#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace cp {

// A shared_ptr cell with atomic load and compare-and-swap. The standard library's
// std::atomic<std::shared_ptr> here guards its pointer with a lock bit that a load releases with
// relaxed ordering, so a load and a later swap on another thread are formally unordered (and a
// race detector says so). This is the same short lock with acquire on entry and release on exit
// every time; the lock covers only pointer copies, never a destructor.
template <class T>
class AtomicSharedPtr {
 public:
  explicit AtomicSharedPtr(std::shared_ptr<T> initial) : value_(std::move(initial)) {}
  AtomicSharedPtr(const AtomicSharedPtr&) = delete;
  AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

  std::shared_ptr<T> load() const {
    Guard guard(busy_);
    return value_;
  }

  // Replaces the value with `desired` if it still is `expected`; otherwise puts the current
  // value into `expected`. Either way the value given up is released after the lock.
  bool compareExchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    std::shared_ptr<T> released;
    {
      Guard guard(busy_);
      if (value_ == expected) {
        released = std::exchange(value_, std::move(desired));
        return true;
      }
      released = std::exchange(expected, value_);
    }
    return false;
  }

 private:
  class Guard {
   public:
    explicit Guard(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~Guard() { flag_.clear(std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic_flag& flag_;
  };

  mutable std::atomic_flag busy_;
  std::shared_ptr<T> value_;
};

}  // namespace cp
