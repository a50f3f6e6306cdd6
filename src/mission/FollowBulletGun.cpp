/*
 * Picks which projectile a shot launches and, for the one kill shot, holds its victim still until
 * impact. chooseProjectile decides from the ray's hit and spends shootOnceCheck, and onShot
 * adjusts the speed of the launched copy. The freeze is undone by FollowBulletProjectile, which
 * calls unfreezeCharacter on its target just before it delivers the hit.
 */
#include "mission/FollowBulletGun.h"

#include <algorithm>

#include "mission/CharacterHealth.h"
#include "mission/FollowBulletProjectile.h"
#include "mission/GamePlay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Animator.h"
#include "state/Game.h"

namespace cp {

namespace {

bool isLivingEnemy(const GameObject& struck) {
  const auto* health = dynamic_cast<const CharacterHealth*>(kit::Health::of(struck));
  return health && health->IsEnemy && health->health > 0.f;
}

}  // namespace

void FollowBulletGun::start() {
  if (const GameObject* follow = BulletFollow.get(); follow && shootOnceCheck) {
    prepareProjectile(*follow);
  }
}

GameObject* FollowBulletGun::chooseProjectile(const physics::RaycastHit& hit) {
  GameObject* normal = projectileTemplate.get();
  GameObject* follow = BulletFollow.get();
  // A failed test returns the normal projectile with shootOnceCheck still set, so the kill shot
  // stays available for a later hit.
  if (!hit.object || !isLivingEnemy(*hit.object) || !normal || !follow || !shootOnceCheck ||
      Game::of(*this).constants().lastEnemyCount != 1) {
    return normal;
  }
  shootOnceCheck = false;
  log(kFollowCameraLine);
  freezeCharacter(*hit.object);
  return follow;
}

void FollowBulletGun::onShot(GameObject* projectile, const physics::RaycastHit* hit) {
  (void)hit;
  auto* follow =
      projectile ? projectile->getComponentInChildren<FollowBulletProjectile>(true) : nullptr;
  if (!follow || !follow->FollowBullet) return;
  // The speed is only raised, not lowered: a distance of 60 needs 60 / 0.3 = 200, while a distance
  // of 6 needs 20 and a faster bullet keeps its own speed.
  follow->speed = std::max(follow->speed, follow->distance / kLongestFlight);
}

void FollowBulletGun::freezeCharacter(GameObject& struck) {
  if (Animator* animator = struck.getComponentInParent<Animator>()) {
    animator->speed = 0.f;
    animator->setEnabled(false);
  }
  if (auto* body = struck.getComponentInParent<physics::RigidBody>()) body->freezeAll();
  if (auto* motor = struck.getComponentInParent<kit::CharacterMotor>()) motor->setEnabled(false);
}

void FollowBulletGun::unfreezeCharacter(GameObject& struck) {
  if (Animator* animator = struck.getComponentInParent<Animator>()) {
    animator->setEnabled(true);
    animator->speed = 1.f;
  }
  if (auto* body = struck.getComponentInParent<physics::RigidBody>()) body->unfreeze();
  if (auto* motor = struck.getComponentInParent<kit::CharacterMotor>()) motor->setEnabled(true);
}

}  // namespace cp
