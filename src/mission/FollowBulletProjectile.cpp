/*
 * Runs the kill shot as a short sequence steered by two flags. onEnable hides the HUD and slows
 * time, update creeps while waitToMove is set and then flies, and arriveSlowMotion clears HitOnce
 * and ends it. Copies without FollowBullet go straight to the base class.
 */
#include "mission/FollowBulletProjectile.h"

#include <glm/common.hpp>

#include "mission/FollowBulletGun.h"
#include "mission/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/kit/Health.h"
#include "state/Game.h"

namespace cp {

void FollowBulletProjectile::onEnable() {
  kit::Projectile::onEnable();
  if (!FollowBullet) return;
  travelled = 0.f;
  GP = GamePlay::current(Game::of(*this));
  if (GamePlay* gp = GP.get()) gp->EnableSlowMotionBullet();
  invoke(&FollowBulletProjectile::StopWaitToMove, kWaitToMoveSeconds);
  engine().setTimeScale(kSlowTimeScale);
}

void FollowBulletProjectile::StopWaitToMove() { waitToMove = false; }

void FollowBulletProjectile::update() {
  if (!FollowBullet) {
    kit::Projectile::update();
    return;
  }
  // Landed: the killing hit is out and time runs at full speed again. Easing on through the
  // half second before the object goes would drag the game back towards 0.75.
  if (!HitOnce) return;
  const float dt = deltaTime();
  if (waitToMove) {
    advance(kCreepFactor * speed * dt);
  } else {
    Engine& e = engine();
    e.setTimeScale(glm::mix(e.timeScale(), kEasedTimeScale, kEaseRate * dt));
    if (travelled < distance) advance(speed * dt);
  }
  if (travelled >= distance && HitOnce) arriveSlowMotion();
}

void FollowBulletProjectile::arriveSlowMotion() {
  // Cleared first, because update tests it and must not land the hit again while the object waits
  // to be destroyed.
  HitOnce = false;
  engine().setTimeScale(1.f);
  if (GameObject* shown = bullet.get()) shown->setActive(false);
  if (GamePlay* gp = GP.get()) gp->invoke(&GamePlay::DisableSlowMotionBullet, kHudBackDelay);
  GameObject* struck = target.get();
  // Animator, body and motor are switched on again before deliver, so the killing hit meets a
  // character that can react.
  if (struck) FollowBulletGun::unfreezeCharacter(*struck);
  hit.damage = kKillingDamage;
  deliver();
  engine().destroy(gameObject(), kDestroyDelay);
  if (auto* audio = gameObject().getComponent<AudioSource>()) audio->play();
}

}  // namespace cp
