#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/kit/Projectile.h"

namespace cp {

class GamePlay;

// The kit's projectile with the slow-motion flight of the final kill. A copy of a template
// marked FollowBullet slows time to a tenth and hides the HUD as it leaves the muzzle, creeps
// for a quarter second, flies as time eases back up, then lands the killing hit at full time
// and brings the HUD back three seconds later. Any other copy flies as the kit's does.
class FollowBulletProjectile : public kit::Projectile {
 public:
  static constexpr float kSlowTimeScale = 0.1f;
  static constexpr float kWaitToMoveSeconds = 0.25f;
  static constexpr float kCreepFactor = 0.04f;
  static constexpr float kEasedTimeScale = 0.75f;
  static constexpr float kEaseRate = 0.025f;
  static constexpr float kHudBackDelay = 3.f;
  static constexpr float kDestroyDelay = 3.5f;
  static constexpr float kKillingDamage = 10000.f;

  // Scene data: this template is a follow bullet.
  bool FollowBullet = false;
  bool waitToMove = true;
  bool HitOnce = true;
  Ref<GameObject> bullet;  // shown during the flight, scene data

  void onEnable() override;
  void update() override;
  bool viewRides() const override { return FollowBullet; }

  GamePlay* gamePlay() const { return GP.get(); }

 private:
  void StopWaitToMove();
  void arriveSlowMotion();

  Ref<GamePlay> GP;
};

}  // namespace cp
