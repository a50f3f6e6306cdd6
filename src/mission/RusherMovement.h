#pragma once

#include "mission/CivilianAutoMovement.h"

namespace cp {

// A rusher's run: once the player has stopped in cover and `delay` seconds have passed, the
// soldier sprints along the navigation mesh to his marker (`_target`) and fights on from there,
// much closer than where his wave came in. He fires on the way: only the player's run holds the
// enemies' fire.
class RusherMovement : public CivilianAutoMovement {
 public:
  float delay = 2.f;

  void update() override;
  bool sent() const { return sent_; }

 private:
  float waited_ = 0.f;
  bool sent_ = false;
};

}  // namespace cp
