/*
 * Each awaiter stores in the suspended coroutine's promise what it waits for, for the resuming
 * side to test.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Engine.h"

namespace cp {

void WaitSecondsAwaiter::await_suspend(Routine::Handle h) const noexcept {
  // The promise's engine must be set before the body reaches this wait.
  auto& p = h.promise();
  p.wait = real ? Routine::Wait::RealSeconds : Routine::Wait::GameSeconds;
  p.resumeAt = (real ? p.engine->unscaledTime() : p.engine->time()) + static_cast<double>(seconds);
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::Wait::Frame;
  p.resumeFrame = p.engine->frameCount() + 1;
}

void WaitUntilAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = Routine::Wait::Until;
  p.until = std::move(condition);
}

}  // namespace cp
