#include "platform/kit/Projectile.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/kit/Health.h"
#include "platform/kit/ImpactLog.h"

namespace cp::kit {

namespace {

// Sums of per-frame steps fall a hair short of the exact distance.
constexpr float kArrivalTolerance = 1e-4f;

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

bool Projectile::deliver() {
  if (delivered_) return false;
  delivered_ = true;
  GameObject* struck = target.get();
  if (!struck) return false;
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
