#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace cp {

class Engine;

// A routine is a C++20 coroutine that a behaviour runs across frames:
//
//   Routine Foo::blink() {
//     co_await waitSeconds(0.75f);   // game time: stops while the time scale is 0
//     co_await nextFrame();
//   }
//   startRoutine(blink());
//
// The engine owns the coroutine once started; it is stopped when its behaviour's object is
// deactivated or destroyed, and so when its scene goes.
class Routine {
 public:
  enum class Wait : std::uint8_t { None, GameSeconds, RealSeconds, Frame, Until };

  struct promise_type {
    Engine* engine = nullptr;
    Wait wait = Wait::None;
    double resumeAt = 0.0;          // game or real time, by `wait`
    std::uint64_t resumeFrame = 0;  // for Wait::Frame
    std::function<bool()> until;    // for Wait::Until
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct WaitSecondsAwaiter {
  float seconds;
  bool real;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntilAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Seconds of game time (real time × time scale).
inline WaitSecondsAwaiter waitSeconds(float seconds) { return {seconds, false}; }
// Seconds of real time, whatever the time scale.
inline WaitSecondsAwaiter waitRealSeconds(float seconds) { return {seconds, true}; }
// Resume in the next frame's routine pass.
inline NextFrameAwaiter nextFrame() { return {}; }
// Resume in the first routine pass in which the condition holds.
inline WaitUntilAwaiter waitUntil(std::function<bool()> condition) {
  return {std::move(condition)};
}

// Identifies a started routine so its behaviour can stop it.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace cp
