#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/Hit.h"

namespace cp::kit {

// A shot in flight: flies `distance` along `direction` at `speed` units per second of game
// time, then delivers `hit` once to the Health of `target` (found on it or its ancestors) and
// destroys itself. A shot without a target (a miss) just flies out and goes.
//
// The gun fills the fields before activating the copy. The game's special projectiles
// subclass this and override onEnable / update / arrive; advance() and deliver() are the
// kit's building blocks for that.
class Projectile : public Behaviour {
 public:
  static constexpr float kDefaultSpeed = 10.f;

  float speed = kDefaultSpeed;
  float distance = 0.f;
  glm::vec3 direction{0.f, 0.f, 1.f};
  Ref<GameObject> target;
  Hit hit;
  float travelled = 0.f;
  // Set when the projectile belongs to a shooter's pool: arriving puts this copy back (inactive)
  // for the next shot instead of destroying it.
  Ref<GameObject> poolRoot;

  bool delivered() const { return delivered_; }
  // Whether the view rides along with this shot (the game's slow-motion kill shot does).
  virtual bool viewRides() const { return false; }

  void onEnable() override;
  void update() override;

 protected:
  // Moves `step` along the direction and counts it as travelled.
  void advance(float step);
  bool arrived() const;
  // Sends the hit to the target's Health unless it was sent already or the target is gone, or
  // has ducked behind something since the shot was fired. True when it was sent now.
  bool deliver();
  // The kit's arrival: deliver, then destroy the object (or put it back in its pool).
  virtual void arrive();

 private:
  bool stillOnLine(const GameObject& struck) const;

  bool delivered_ = false;
  bool arrivedOnce_ = false;
};

}  // namespace cp::kit
