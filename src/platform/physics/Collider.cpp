/*
 * Ties a collider's enabled life to its entry in the engine's PhysicsWorld and answers questions
 * about its single shape. Those answers rebuild the shape from the live transform, so they can
 * differ from a world query until the world next takes its poses.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"

namespace cp::physics {

// A copy is a new collider: it registers on its own when its object becomes active.
Collider::Collider(const Collider& other)
    : Component(other), center(other.center), isTrigger(other.isTrigger), world_(other.world_) {}

RigidBody* Collider::attachedBody() const { return gameObject().getComponentInParent<RigidBody>(); }

WorldShape Collider::worldShape() const { return buildShape(Pose::of(transform())); }

glm::vec3 Collider::closestPoint(glm::vec3 p) const {
  return physics::closestPoint(worldShape(), p);
}

bool Collider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const float len = glm::length(ray.direction);
  // Negated so that a NaN length is refused along with zero.
  if (!(len > 0.f)) return false;
  const glm::vec3 dir = ray.direction / len;
  float distance = 0.f;
  glm::vec3 normal(0.f);
  // The caller's hit is left as it was when this reports no hit.
  if (!raycastShape(worldShape(), ray.origin, dir, maxDistance, distance, normal)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.object = &gameObject();
  hit.distance = distance;
  hit.point = ray.origin + dir * distance;
  hit.normal = normal;
  return true;
}

void Collider::onEnable() {
  if (!world_) world_ = &PhysicsWorld::of(engine());
  world_->add(*this);
}

void Collider::onDisable() {
  if (PhysicsWorld* w = world_.get()) w->remove(*this);
}

// remove() ignores a collider that is already out, so this may follow onDisable().
void Collider::onDestroy() {
  if (PhysicsWorld* w = world_.get()) w->remove(*this);
}

}  // namespace cp::physics
