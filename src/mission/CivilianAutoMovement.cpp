#include "mission/CivilianAutoMovement.h"

#include <glm/geometric.hpp>

#include "platform/engine/Transform.h"

namespace cp {

namespace {

// A path whose last corner ends this far or more from the marker falls short of it.
constexpr float kReachedTolerance = 0.2f;

}  // namespace

void CivilianAutoMovement::SetTargetPosition() {
  if (Transform* marker = targetTransform()) moveTo(marker->position(), kSprintSpeed);
}

void CivilianAutoMovement::checkReachability() {
  if (_pathLength == 0) {
    _hasCheckedIfReachable = true;
    return;
  }
  const glm::vec3 last = _pathPoints[static_cast<std::size_t>(_pathLength - 1)];
  if (glm::distance(last, _positionToCheckIfReachable) >= kReachedTolerance) {
    _hasCheckedIfReachable = true;
  }
}

// A civilian's walk neither turns the camera nor opens the enemies' fire.
void CivilianAutoMovement::onMovingStateChange(bool) {}

}  // namespace cp
