/*
 * Tells whether a straight way is clear by casting one ray through the engine's physics world,
 * passing over the asker's own colliders and those of characters.
 */
#include "platform/kit/ObstacleProbe.h"

#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp::kit {

bool isPartOfCharacter(const GameObject& object) {
  return object.getComponentInParent<CharacterMotor>() != nullptr;
}

bool wayIsFree(const GameObject& self, glm::vec3 origin, glm::vec3 direction, float length) {
  physics::PhysicsWorld* world = physics::PhysicsWorld::find(self.engine());
  // Without a physics world nothing can block, so the way counts as free.
  if (!world) return true;
  auto solidScenery = [](const physics::Collider& c) { return !isPartOfCharacter(c.gameObject()); };
  physics::QueryFilter filter = physics::QueryFilter::ignoring(&self);
  filter.where(solidScenery);
  return !world->raycastAny(Ray{origin, direction}, length, filter);
}

}  // namespace cp::kit
