#pragma once

#include <functional>
#include <vector>

#include "platform/input/TouchInput.h"

namespace cp {

class Component;
class InputRecorder;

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
  InputQueue() { touch_.owner_ = this; }
  InputQueue(const InputQueue&) = delete;
  InputQueue& operator=(const InputQueue&) = delete;

  sdk::TouchInput& touch() { return touch_; }
  const sdk::TouchInput& touch() const { return touch_; }

  // What the player last played with, told by the window, so what the screen names (the key
  // hints) is what is in his hands. It moves nothing in the game.
  enum class Device { KeyboardMouse, Gamepad };
  void setLastDevice(Device d) { device_ = d; }
  Device lastDevice() const { return device_; }

  // Runs `event` at the start of the next frame, before any behaviour, in the order posted.
  void post(std::function<void()> event) { events_.push_back(std::move(event)); }
  std::size_t pendingEvents() const { return events_.size(); }

  // Every input from here on is told to `recorder` (null: none). Recording is off by default and
  // costs nothing then: a feed is a pointer test.
  void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
  InputRecorder* recorder() const { return recorder_; }
  // True while the input phase runs posted events: what they feed was posted, not fed directly.
  bool runningPosted() const { return runningPosted_; }

  // One feeder's call into the game, held by the control for as long as the call lasts. Its
  // recorder() is the recorder only for input: a call from outside the frame (or from an event
  // posted to the input phase) that no other feed is under. A handler that in turn moves another
  // control, and every call the frame's own behaviours make, gets null.
  class Feed {
   public:
    explicit Feed(InputQueue& queue) : queue_(&queue), recorder_(queue.enter()) {}
    // The queue of the control's engine; a control on no object feeds nothing.
    explicit Feed(const Component& control);
    ~Feed() {
      if (queue_) --queue_->depth_;
    }
    Feed(const Feed&) = delete;
    Feed& operator=(const Feed&) = delete;
    InputRecorder* recorder() const { return recorder_; }

   private:
    InputQueue* queue_;
    InputRecorder* recorder_;
  };

  // Called by the engine only: the frame is running from enterFrame() to leaveFrame().
  void enterFrame() { inFrame_ = true; }
  void beginFrame();
  void endFrame() { touch_.endFrame(); }
  void leaveFrame();

 private:
  InputRecorder* enter() {
    return depth_++ == 0 && (!inFrame_ || runningPosted_) ? recorder_ : nullptr;
  }

  sdk::TouchInput touch_;
  Device device_ = Device::KeyboardMouse;
  InputRecorder* recorder_ = nullptr;
  int depth_ = 0;
  bool inFrame_ = false;
  bool runningPosted_ = false;
  std::vector<std::function<void()>> events_;
  std::vector<std::function<void()>> running_;  // kept, so its capacity is reused frame to frame
};

}  // namespace cp
