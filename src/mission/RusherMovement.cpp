#include "mission/RusherMovement.h"

#include "state/Game.h"

namespace cp {

void RusherMovement::update() {
  if (!sent_) {
    // The clock runs only while the player stands: a rusher goes when the player has settled.
    if (Game::of(*this).constants().OnliFireWhenPlayerIsNotMoving) {
      waited_ += deltaTime();
    } else {
      waited_ = 0.f;
    }
    if (waited_ >= delay) {
      SetTargetPosition();
      sent_ = true;
    }
  }
  CivilianAutoMovement::update();
}

}  // namespace cp
