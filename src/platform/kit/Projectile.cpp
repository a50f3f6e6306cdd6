#include "platform/kit/Projectile.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Health.h"
#include "platform/kit/ImpactLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace cp::kit {

namespace {

// Sums of per-frame steps fall a hair short of the exact distance.
constexpr float kArrivalTolerance = 1e-4f;
// How far past its end a shot's line is tested for what it meets.
constexpr float kPastTheMark = 0.3f;

}  // namespace

void Projectile::onEnable() {
  travelled = 0.f;
  delivered_ = false;
  arrivedOnce_ = false;
}

void Projectile::advance(float step) {
  transform().setPosition(transform().position() + direction * step);
  travelled += step;
}

bool Projectile::arrived() const { return travelled + kArrivalTolerance >= distance; }

void Projectile::update() {
  if (arrivedOnce_) return;
  const float left = distance - travelled;
  advance(std::clamp(speed * deltaTime(), 0.f, std::max(left, 0.f)));
  if (!arrived()) return;
  arrivedOnce_ = true;
  arrive();
}

// A mark that has ducked since the shot was fired may be behind his cover by now: the shot
// meets what stands on its line when it comes.
bool Projectile::stillOnLine(const GameObject& struck) const {
  const CharacterMotor* motor = struck.getComponentInParent<CharacterMotor>();
  if (!motor || motor->duckAmount() <= 0.f) return true;
  physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine());
  if (!world) return true;
  const glm::vec3 end = transform().position();
  const glm::vec3 from = end - direction * distance;
  physics::QueryFilter filter = physics::QueryFilter::ignoring(hit.attacker.get());
  physics::RaycastHit first;
  if (!world->raycast(Ray{from, direction}, distance + kPastTheMark, first, filter)) return false;
  return first.object == &struck || first.object->transform().isChildOf(motor->transform());
}

bool Projectile::deliver() {
  if (delivered_) return false;
  delivered_ = true;
  GameObject* struck = target.get();
  if (!struck) return false;
  if (!stillOnLine(*struck)) return false;
  ImpactLog::record(*struck, hit);
  if (Health* health = Health::of(*struck)) {
    health->OnHit(hit);
    return true;
  }
  return false;
}

void Projectile::arrive() {
  deliver();
  if (GameObject* root = poolRoot.get()) {
    root->setActive(false);
  } else {
    engine().destroy(gameObject());
  }
}

}  // namespace cp::kit
