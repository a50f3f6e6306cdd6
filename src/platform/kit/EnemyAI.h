#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/KitRandom.h"

namespace cp::kit {

class CharacterMotor;
class Health;

// What an enemy (or a friend) fights with, kept apart from how the fight is going, so a copy
// takes it whole.
struct EnemyAISettings {
  enum class TargetPolicy {
    InOrder,  // the first living candidate in range, in list order (list the favourite first)
    Nearest,  // the nearest living candidate in range
  };

  std::vector<Ref<GameObject>> targets;
  TargetPolicy policy = TargetPolicy::InOrder;
  bool friendly = false;

  float damage = 5.f;
  float fireRate = 0.8f;               // shots per second
  float accuracy = 0.5f;               // hit chance at point blank
  float accuracyAtRange = 0.1f;        // hit chance at `range`, linear in between
  float range = 60.f;                  // no target beyond this
  float coverHitFactor = 0.5f;         // hit chance multiplier on a target in cover
  float headShotChance = 0.f;          // share of hits that strike the head
  float reactionTime = 0.8f;           // from acquiring a target (or the gate opening) to a shot
  float retargetInterval = 0.5f;       // seconds between target choices
  bool requireLineOfSight = false;     // hold fire while a solid collider stands between
  bool chooseInSight = false;          // pass over candidates it cannot see when choosing
  Ref<GameObject> projectileTemplate;  // inactive; none: hits land at once
  std::uint64_t seed = 1;
};

// The fire behaviour of a computer-driven soldier: picks a target from its candidate list,
// turns to it, and fires at a rate; each shot hits with a chance that falls with distance (and
// with the target in cover), drawn from its own seeded generator, so a fight plays the same on
// every run. A hit reaches the target's Health through OnHit.
//
// The same behaviour drives the ally (friendly = true), whose candidates are the enemies.
//
// mayFire() is the game's gate on firing: when it says no, no shot is fired at all. A soldier
// ducking behind his cover (CharacterMotor's duck) holds fire the same way. When either gate
// opens again the soldier takes its reaction time before the next shot.
class EnemyAI : public Behaviour, public EnemyAISettings {
 public:
  EnemyAI() = default;
  EnemyAI(const EnemyAI& other);
  ~EnemyAI() override = default;

  // The fire gate. The kit always says yes.
  virtual bool mayFire() { return true; }
  // Up where it can fire: not ducking, and not on its way down or up.
  bool exposed() const;

  GameObject* currentTarget() const { return target_.get(); }
  int shotsFired() const { return shots_; }
  // Engine time of the next shot at the current target (valid while there is one).
  double nextShotTime() const { return nextShotTime_; }
  // From the eye to the point aimed at on the current target; false without a target.
  bool aimLine(glm::vec3& from, glm::vec3& to) const;
  int hitsLanded() const { return hits_; }
  float hitChance(float distance, bool targetInCover) const;
  // Whether a candidate can be fought now: present, active, with Health above 0 and, if it has
  // a motor, alive.
  static bool isTargetable(const GameObject& candidate);

  void awake() override;
  void update() override;

 protected:
  // The kit's choice by policy among targetable candidates within range; null for none.
  virtual GameObject* chooseTarget();
  // After each shot, with whether it hit.
  virtual void onShot(GameObject& target, bool hit) {
    (void)target;
    (void)hit;
  }
  glm::vec3 aimPointOf(const GameObject& target) const;
  glm::vec3 eyePosition() const;

 private:
  void shoot(GameObject& target);
  bool lineOfSight(const GameObject& target) const;

  Ref<GameObject> target_;
  double nextShotTime_ = 0.0;
  double nextRetarget_ = 0.0;
  bool gateClosed_ = false;
  bool ducked_ = false;
  int shots_ = 0;
  int hits_ = 0;
  KitRandom random_;
};

}  // namespace cp::kit
