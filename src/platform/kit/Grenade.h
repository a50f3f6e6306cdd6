#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp::physics {
class Collider;
}

namespace cp::kit {

class Health;

// A thrown grenade: flies a ballistic arc until it meets a solid collider or comes down to its
// ground height, and explodes when its fuse runs out. The blast hits every Health with a
// collider within `radius` once, through OnHit, with damage falling linearly from `damage` at
// the centre to nothing at the edge (measured to the nearest point of its colliders). The blast
// is written to the engine's ImpactLog, where the view finds it: the grenade itself is gone (or
// back in its pool) the same frame.
class Grenade : public Behaviour {
 public:
  static constexpr float kDefaultFuse = 2.f;
  static constexpr float kDefaultGravity = -9.81f;
  static constexpr float kDefaultRadius = 5.f;

  glm::vec3 velocity{0.f};
  float gravity = kDefaultGravity;  // along world y
  float fuse = kDefaultFuse;        // seconds of game time from activation
  float radius = kDefaultRadius;
  float damage = 120.f;
  // Where the arc comes down; none: only colliders stop it.
  std::optional<float> groundHeight;
  // Walls between the blast and a victim shield it.
  bool blockedByWalls = false;
  Ref<GameObject> thrower;
  // Played at the blast on `sound`, which the blast moves there: a source outside the grenade
  // (the grenade goes with its blast); none: silent.
  Ref<AudioSource> sound;
  AudioClip explosionClip = clips::kExplosion.clip();
  // Coming down within its blast's reach of its thrower it warns him, on `sound`, with a
  // caption; an empty clip name: no warning.
  AudioClip nearClip = clips::kGrenadeNear.clip();
  static constexpr std::string_view kNearCaption = "Grenade landing near you";
  // Set when the grenade belongs to a thrower's pool: the blast puts this object back (inactive)
  // instead of destroying it. Not copied.
  Ref<GameObject> poolRoot;

  Grenade() { reserveRoom(); }
  Grenade(const Grenade& other);
  ~Grenade() override = default;

  bool landed() const { return landed_; }
  bool exploded() const { return exploded_; }
  float fuseLeft() const { return fuseLeft_; }

  void onEnable() override;
  void update() override;
  // Blasts now (once) and destroys the grenade's object (or puts it back in its pool).
  void explode();

 protected:
  // After the blast, with the number of Health components it hit.
  virtual void onExploded(int victims) { (void)victims; }

 private:
  static constexpr std::size_t kExpectedColliders = 64;

  void fly(float dt);
  void warnIfNear();
  void reserveRoom();

  float fuseLeft_ = kDefaultFuse;
  bool landed_ = false;
  bool exploded_ = false;
  std::vector<physics::Collider*> found_;
  struct Victim {
    Health* health;
    glm::vec3 point;
    float distance;
  };
  std::vector<Victim> victims_;
};

}  // namespace cp::kit
