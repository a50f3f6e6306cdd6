#include "platform/input/InputQueue.h"

namespace cp {

void InputQueue::beginFrame() {
  touch_.beginFrame();
  if (events_.empty()) return;
  // An event may post another: that one waits for the next frame.
  running_.swap(events_);
  for (auto& event : running_) event();
  running_.clear();
}

}  // namespace cp
