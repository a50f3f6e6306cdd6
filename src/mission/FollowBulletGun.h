#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/kit/Gun.h"

namespace cp {

// The kit's gun with the slow-motion kill shot: when a shot strikes the last living enemy
// of the final wave, it launches a copy of BulletFollow instead of the normal projectile, once
// in the gun's life, and freezes the struck character until the bullet gets there.
class FollowBulletGun : public kit::Gun {
 public:
  static constexpr const char* kFollowCameraLine = "Follow Camera";
  // Game seconds the kill shot's flight lasts at most, whatever the distance: at a tenth of the
  // time a long shot at the bullet's own speed would crawl for half a minute.
  static constexpr float kLongestFlight = 0.3f;

  // The follow-bullet template (inactive), scene data.
  Ref<GameObject> BulletFollow;
  bool shootOnceCheck = true;

  // Holds the struck character still: animator stopped, body frozen, motor off. Each part is
  // looked up on `struck` or its nearest ancestor that has it.
  static void freezeCharacter(GameObject& struck);
  static void unfreezeCharacter(GameObject& struck);

  // Copies the follow bullet before the fight: the kill shot's frame may not allocate.
  void start() override;

 protected:
  GameObject* chooseProjectile(const physics::RaycastHit& hit) override;
  void onShot(GameObject* projectile, const physics::RaycastHit* hit) override;
};

}  // namespace cp
