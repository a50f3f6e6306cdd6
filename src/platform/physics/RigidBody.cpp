#include "platform/physics/RigidBody.h"

#include "platform/engine/GameObject.h"

namespace cp::physics {

glm::vec3 RigidBody::constrainMove(glm::vec3 delta) const {
  if (constraints & kFreezePositionX) delta.x = 0.f;
  if (constraints & kFreezePositionY) delta.y = 0.f;
  if (constraints & kFreezePositionZ) delta.z = 0.f;
  return delta;
}

glm::vec3 RigidBody::move(glm::vec3 delta) {
  const glm::vec3 allowed = constrainMove(delta);
  if (allowed != glm::vec3(0.f)) transform().setPosition(transform().position() + allowed);
  return allowed;
}

bool RigidBody::rotateTo(const glm::quat& rotation) {
  // Partial rotation freezes would need a decomposition nothing here asks for; any frozen axis
  // holds the body's orientation.
  if (constraints & kFreezeRotation) return false;
  transform().setRotation(rotation);
  return true;
}

void RigidBody::update() {
  if (isKinematic) return;
  const float dt = deltaTime();
  if (useGravity) velocity.y += gravity * dt;
  velocity = constrainMove(velocity);
  move(velocity * dt);
}

}  // namespace cp::physics
