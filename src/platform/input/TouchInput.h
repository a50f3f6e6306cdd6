#pragma once

#include <cstddef>
#include <deque>
#include <glm/vec2.hpp>
#include <vector>

namespace cp {
class InputQueue;
}

namespace cp::sdk {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};       // screen pixels
  glm::vec2 deltaPosition{0.0f};  // pixels moved since the last frame
};

// Our stand-in for the touch-input package, fed by the script driver, the bot or the window
// through Engine::input(). Touches are fed a frame at a time: the engine's input phase calls
// beginFrame() first in each frame, which takes the oldest fed frame as the current touches, and
// endFrame() after lateUpdate clears them, so a fed touch is seen in exactly one frame and
// several fed moves play out over that many frames. The pointer follows the last touch, as a
// mouse position does on a touch screen. Used on the main thread only.
class TouchInput {
 public:
  // Queues a frame with one touch, finger 0, moved by dx pixels (and dy) from the pointer.
  void feedMove(float dx, float dy = 0.0f);
  // Queues a frame holding exactly these touches.
  void feedFrame(std::vector<Touch> touches);
  std::size_t queuedFrames() const { return queued_.size(); }

  void beginFrame();
  void endFrame();

  int touchCount() const { return static_cast<int>(current_.size()); }
  // Throws std::out_of_range outside 0..touchCount()-1.
  const Touch& touch(int index) const;

  void setPointer(float x, float y);
  glm::vec2 pointer() const { return pointer_; }

 private:
  friend class cp::InputQueue;
  cp::InputQueue* owner_ = nullptr;  // the engine's queue, which hears what is fed; none alone
  std::deque<std::vector<Touch>> queued_;
  std::vector<Touch> current_;
  glm::vec2 pointer_{0.0f};
  // Where the queued frames will have left the pointer, so moves queued back to back chain.
  glm::vec2 queuedPointer_{0.0f};
  bool queuedPointerValid_ = false;
};

}  // namespace cp::sdk
