#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/sdk/SocialNetwork.h"

namespace cp {

class Game;

// The Game's social network, and the persistent object that moves it on once a frame: its queued
// callbacks run at the start of the frame. (Touches are the engine's input phase:
// Engine::input().)
class SdkPump : public Behaviour {
 public:
  static constexpr const char* kObjectName = "SdkPump";

  static sdk::SocialNetwork& social(Game& game);
  // Makes the pump object on first use and keeps it across scenes. A scene builder calls it
  // before making its own objects, so the pump updates first in every frame.
  static SdkPump& ensure(Game& game);

  void update() override;
};

}  // namespace cp
