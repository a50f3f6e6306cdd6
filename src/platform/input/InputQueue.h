#pragma once

#include <functional>
#include <vector>

#include "platform/input/TouchInput.h"

namespace cp {

// The frame's input phase. Whatever feeds input (the script driver, the bot, the window's mouse
// and keys) does it between frames through Engine::input(); Engine::step runs beginFrame()
// before anything else in the frame (posted tasks, the scene switch, starts, updates) and
// endFrame() after lateUpdate. So every behaviour of a frame sees the same input, and a feeder
// needs no game header: touches go to touch(), the look to the kit's PlayerInput::addLook, a
// key or click to findPressable's button, posted here when it must wait for the frame.
//
// Main thread only; other threads use Engine::post.
class InputQueue {
 public:
  sdk::TouchInput& touch() { return touch_; }
  const sdk::TouchInput& touch() const { return touch_; }

  // Runs `event` at the start of the next frame, before any behaviour, in the order posted.
  void post(std::function<void()> event) { events_.push_back(std::move(event)); }
  std::size_t pendingEvents() const { return events_.size(); }

  // Called by the engine only.
  void beginFrame();
  void endFrame() { touch_.endFrame(); }

 private:
  sdk::TouchInput touch_;
  std::vector<std::function<void()>> events_;
  std::vector<std::function<void()>> running_;  // kept, so its capacity is reused frame to frame
};

}  // namespace cp
