#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/sdk/SocialNetwork.h"
#include "platform/sdk/TouchInput.h"

namespace cp {

class Game;

// The Game's touch input and social network, and the persistent object that moves them on once
// a frame: a fed touch becomes the frame's touch before any screen's update reads it and is gone
// after lateUpdate; the social network's queued callbacks run at the start of the frame.
//
// The script driver, the bot and (later) the window feed touches into touch(game).
class SdkPump : public Behaviour {
 public:
  static constexpr const char* kObjectName = "SdkPump";

  static sdk::TouchInput& touch(Game& game);
  static sdk::SocialNetwork& social(Game& game);
  // Makes the pump object on first use and keeps it across scenes. A scene builder calls it
  // before making its own objects, so the pump updates first in every frame.
  static SdkPump& ensure(Game& game);

  void update() override;
  void lateUpdate() override;
};

}  // namespace cp
