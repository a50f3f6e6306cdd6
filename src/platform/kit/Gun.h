#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Ref.h"
#include "platform/kit/Hit.h"
#include "platform/kit/KitRandom.h"
#include "platform/kit/ProjectilePool.h"
#include "platform/physics/RaycastHit.h"

namespace cp::kit {

class Crosshair;

// A gun held by a character: clip, reserve, fire rate, reload, spread, and the shot.
//
// A shot casts a ray from the main camera through the crosshair (ignoring the shooter's own
// colliders), then launches a copy of a projectile template from the muzzle towards the point
// hit; the projectile delivers the hit when it arrives. Without a template the hit lands at
// once. Copies come back to the gun when they arrive and fly again (see ProjectilePool). Which
// template to copy is a hook (chooseProjectile), so the game can pick a special
// projectile for a particular shot.
//
// Templates are kept inactive; the copy gets its fields before it is activated, so its
// onEnable already sees them.
class Gun : public Behaviour {
 public:
  float damage = 25.f;
  float fireRate = 5.f;  // shots per second
  int clipSize = 30;
  int ammoInClip = 30;
  int reserveAmmo = 240;
  bool unlimitedReserve = false;  // reloads never run the reserve down
  bool autoReload = true;         // an empty clip reloads by itself
  float reloadTime = 1.5f;        // seconds of game time
  float spread = 0.f;             // half-angle in degrees of the cone shots scatter in
  float range = 200.f;
  // A scoped gun's field of view while zoomed with the scope input; 0: the camera's own zoom.
  float scopeFieldOfView = 0.f;
  Ref<GameObject> muzzle;              // child object shots leave from; none: the gun's own
  Ref<GameObject> projectileTemplate;  // inactive
  Ref<Crosshair> crosshair;            // none: the screen centre
  std::uint64_t seed = 1;              // spread
  // Its sounds, played as one-shots on `sound` (a source on the gun; none: silent).
  Ref<AudioSource> sound;
  AudioClip shotClip = clips::kShotRifle.clip();
  AudioClip reloadClip = clips::kReload.clip();
  AudioClip emptyClip = clips::kEmptyClick.clip();

  Gun() = default;
  Gun(const Gun& other) = default;
  ~Gun() override = default;

  // Loaded, not reloading, cooled down and active.
  bool canFire() const;
  // Fires if it can (see canFire); true when a shot went off. An empty clip starts a reload.
  bool fire();
  // Starts a reload; false when full, already reloading or out of reserve.
  bool reload();
  void cancelReload();
  bool isReloading() const { return reloading_; }
  float reloadTimeLeft() const { return reloading_ ? reloadLeft_ : 0.f; }
  int shotsFired() const { return shots_; }
  // Shots whose ray struck something that takes damage (a character, a lock).
  int shotsOnTarget() const { return onTarget_; }
  // The report of a shot alone, for a shooter that aims without the gun's ray (the AI).
  void playShotSound() { AudioSource::playOneShotOn(sound, shotClip); }

  // The character holding the gun (the tree with the motor), else the gun's root.
  GameObject& shooter() const;
  glm::vec3 muzzlePosition() const;
  // What the last shot met; valid only in the frame of the shot (see RaycastHit).
  bool lastShotHit() const { return lastShotHit_; }
  const physics::RaycastHit& lastRaycastHit() const { return lastHit_; }

  void awake() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // The ray a shot follows before spread: from the main camera through the crosshair, or from
  // the muzzle along the gun's forward axis when there is no camera.
  virtual Ray aimRay() const;
  // The template copied for a shot that hit something; the kit's choice is projectileTemplate.
  // Return null to land the hit at once.
  virtual GameObject* chooseProjectile(const physics::RaycastHit& hit);
  // The hit record of a shot: damage (scaled by the struck part's zone), head flag, point,
  // normal and the shooter.
  virtual Hit makeHit(const physics::RaycastHit& hit) const;
  // After each shot, with the copy launched (none when the hit landed at once or there was no
  // template) and the ray hit, if any.
  virtual void onShot(GameObject* projectile, const physics::RaycastHit* hit) {
    (void)projectile;
    (void)hit;
  }

  // Copies `templ`, places it at the muzzle facing `to`, gives its Projectile the flight and
  // the hit, and activates it.
  GameObject& launch(const GameObject& templ, glm::vec3 to, GameObject* target, const Hit& hit);
  // Makes a resting copy of `templ` now, for a shot that must not copy it in its own frame.
  void prepareProjectile(const GameObject& templ);
  // Hands the hit to the Health of `target` (or its ancestors) now.
  static void deliver(GameObject& target, const Hit& hit);

 private:
  glm::vec3 scatter(glm::vec3 direction);

  bool reloading_ = false;
  float reloadLeft_ = 0.f;
  double nextShotTime_ = 0.0;
  std::uint64_t lastAskedFrame_ = 0;  // the frame fire() was last called in, shot or not
  bool asked_ = false;
  int shots_ = 0;
  int onTarget_ = 0;
  bool lastShotHit_ = false;
  physics::RaycastHit lastHit_;
  KitRandom random_;
  ProjectilePool projectiles_;
};

}  // namespace cp::kit
