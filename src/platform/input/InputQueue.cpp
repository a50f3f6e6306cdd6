#include "platform/input/InputQueue.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputRecorder.h"

namespace cp {

InputQueue::Feed::Feed(const Component& control)
    : queue_(control.attached() ? &control.engine().input() : nullptr),
      recorder_(queue_ ? queue_->enter() : nullptr) {}

void InputQueue::beginFrame() {
  touch_.beginFrame();
  if (events_.empty()) return;
  // An event may post another: that one waits for the next frame.
  running_.swap(events_);
  runningPosted_ = true;
  for (auto& event : running_) event();
  runningPosted_ = false;
  running_.clear();
}

void InputQueue::leaveFrame() {
  inFrame_ = false;
  if (recorder_) recorder_->frameEnded();
}

}  // namespace cp
