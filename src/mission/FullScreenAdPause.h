#pragma once

#include "platform/engine/Behaviour.h"

namespace cp {

// Holds the mission still while a full-screen ad covers the screen: the clock, the enemies,
// their shots and the player's run all stop at time scale 0 until the viewer closes the ad, so
// a video watched for extra time or a revival never pays into a mission that ran on without the
// player. A handler that resumes the game while the ad is up (a revival paid before the video is
// closed) only says which pace to resume at: the mission goes on at it once the ad has gone.
//
// It holds the moment an ad goes up (the facade tells it), and looks again at the end of each
// frame, after every handler of the frame has run: a frame's time is set when it begins, so what
// it holds there holds the whole of the next frame.
class FullScreenAdPause : public Behaviour {
 public:
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override { hold(); }

  bool holding() const { return holding_; }

 private:
  void hold();

  bool holding_ = false;
  float resumeScale_ = 1.f;
};

}  // namespace cp
