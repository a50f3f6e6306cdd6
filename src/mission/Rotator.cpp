/*
 * Yaws its object every update; at 70 degrees per second, 0.02 seconds turns it 1.4 degrees.
 */
#include "mission/Rotator.h"

#include "platform/engine/Transform.h"

namespace cp {

void Rotator::update() { transform().rotate(glm::vec3(0.f, RotationSpeed * deltaTime(), 0.f)); }

}  // namespace cp
