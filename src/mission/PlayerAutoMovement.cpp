#include "mission/PlayerAutoMovement.h"

#include <glm/geometric.hpp>

#include "mission/TargetObjective.h"
#include "platform/engine/Transform.h"
#include "platform/kit/PlayerInput.h"
#include "platform/nav/Geometry.h"
#include "state/Game.h"

namespace cp {

void PlayerAutoMovement::SetTargetPosition() {
  TargetObjective* objective = _targetObjective.get();
  GameObject* marker = objective ? objective->target.get() : nullptr;
  // Identity of live markers: one destroyed under us counts as none, like a missing one.
  if (marker == _target.get()) return;
  _target = marker;
  if (!marker) return;
  moveTo(marker->transform().position(), kSprintSpeed);
  updatePath();
}

void PlayerAutoMovement::resumeWalk() {
  GameObject* marker = _target.get();
  if (marker && glm::distance(nav::flat(marker->transform().position()),
                              nav::flat(transform().position())) > kSnapDistance) {
    _mode = Mode::toPosition;
    _speed = kSprintSpeed;
    updatePath();
    return;
  }
  onMovingStateChange(false);
}

void PlayerAutoMovement::checkReachability() { _hasCheckedIfReachable = true; }

// While the character runs the camera follows its heading and the enemies hold their fire;
// once it stands again the player aims and the enemies may shoot.
void PlayerAutoMovement::onMovingStateChange(bool starting) {
  if (kit::PlayerInput* input = thirdPersonInput.get()) input->followHeading = starting;
  Game::of(*this).constants().OnliFireWhenPlayerIsNotMoving = !starting;
}

}  // namespace cp
