#include "mission/AllyAutoMovement.h"

#include "mission/MissionEnemyAI.h"
#include "mission/TargetObjective.h"
#include "platform/engine/GameObject.h"

namespace cp {

void AllyAutoMovement::update() {
  // The step under way: its wave is the one he fights. Read every frame rather than told, so
  // a step taken while he is still running simply turns him to the newer spot.
  if (const TargetObjective* objective = _targetObjective.get()) {
    const int step = objective->childCount() - 1;
    if (step > spot_ && step < static_cast<int>(route.size())) runTo(step);
  }
  AutoMovement::update();
}

void AllyAutoMovement::runTo(int spot) {
  spot_ = spot;
  GameObject* marker = route[static_cast<std::size_t>(spot)].get();
  if (!marker || marker == _target.get()) return;
  _target = marker;
  moveTo(marker->transform().position(), kSprintSpeed);
  updatePath();
}

// A spot the mesh cannot reach is found by the data checks; here he runs as far as it goes.
void AllyAutoMovement::checkReachability() { _hasCheckedIfReachable = true; }

void AllyAutoMovement::onMovingStateChange(bool starting) {
  if (auto* ai = gameObject().getComponent<MissionEnemyAI>()) ai->holdFire = starting;
}

}  // namespace cp
