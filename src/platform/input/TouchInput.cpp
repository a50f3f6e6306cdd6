/*
 * Keeps fed touches in a queue of frames and gives them out one frame at a time, telling the
 * recorder, if there is one, before the state changes. Two pointers run side by side: pointer_
 * moves as frames are taken, while queuedPointer_ runs ahead to the end of the queue.
 */
#include "platform/input/TouchInput.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/input/InputQueue.h"
#include "platform/input/InputRecorder.h"

namespace cp::sdk {

void TouchInput::feedMove(float dx, float dy) {
  // With the pointer at x 100, two moves of 10 queued together land at 110 and 120, not both at
  // 110.
  const glm::vec2 from = queuedPointerValid_ ? queuedPointer_ : pointer_;
  const glm::vec2 delta{dx, dy};
  feedFrame({Touch{0, TouchPhase::Moved, from + delta, delta}});
}

void TouchInput::feedFrame(std::vector<Touch> touches) {
  if (owner_) {
    InputQueue::Feed feed(*owner_);
    if (InputRecorder* r = feed.recorder()) r->touched(touches);
  }
  if (!touches.empty()) {
    queuedPointer_ = touches.back().position;
    queuedPointerValid_ = true;
  }
  queued_.push_back(std::move(touches));
}

void TouchInput::setPointer(float x, float y) {
  if (owner_) {
    InputQueue::Feed feed(*owner_);
    if (InputRecorder* r = feed.recorder()) r->pointed({x, y});
  }
  pointer_ = {x, y};
}

void TouchInput::beginFrame() {
  current_.clear();
  if (queued_.empty()) return;
  current_ = std::move(queued_.front());
  queued_.pop_front();
  if (!current_.empty()) pointer_ = current_.back().position;
  // With the queue drained, the next move starts from pointer_ again, which setPointer may have
  // changed.
  if (queued_.empty()) queuedPointerValid_ = false;
}

void TouchInput::endFrame() { current_.clear(); }

const Touch& TouchInput::touch(int index) const {
  if (index < 0 || index >= touchCount()) {
    throw std::out_of_range("touch " + std::to_string(index) + " of " +
                            std::to_string(touchCount()));
  }
  return current_[static_cast<std::size_t>(index)];
}

}  // namespace cp::sdk
