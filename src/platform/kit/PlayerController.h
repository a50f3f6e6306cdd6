#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Ref.h"

namespace cp::kit {

class CharacterMotor;
class Crosshair;
class Grenade;
class Gun;
class Inventory;

// The player's controls: fire (held), zoom and scope (switches), and one-shot requests to
// reload, take a grenade in hand and throw it. The handlers set them; the controller acts on
// its own update, and not while the game is paused (time scale 0) or the character is dead.
//
// Each frame it also aims: a ray from the main camera through the crosshair sets the motor's
// aim target and aimed object. While a grenade is in hand the gun is silent; the throw spends
// the fire press that made it, so the gun fires again only after fire is released.
class PlayerController : public Behaviour {
 public:
  bool fireInput = false;
  bool zoomInput = false;
  bool scopeInput = false;
  Ref<Crosshair> crosshair;
  Ref<GameObject> grenadeTemplate;  // inactive; none: a plain grenade is made
  float aimDistance = 200.f;        // how far the aim ray looks
  float maxThrowDistance = 25.f;
  float grenadeFlightTime = 1.1f;  // seconds from the hand to the crosshair point

  void requestReload() { reloadRequested_ = true; }
  void requestTakeGrenade() { takeGrenadeRequested_ = true; }
  void requestThrowGrenade() { throwGrenadeRequested_ = true; }

  // Equips an inventory entry (and points its gun at this controller's crosshair); false for
  // an index outside the inventory.
  bool equipWeapon(int index);
  bool equipWeapon(const Gun& weapon);

  bool isZooming() const;
  CharacterMotor* motor() const;
  Inventory* inventory() const;
  Gun* gun() const;
  // The throw a fire press would make now: from the hand to the aimed point, no further than
  // maxThrowDistance, in grenadeFlightTime; where it comes down and how far its blast reaches.
  struct ThrowArc {
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};
    glm::vec3 velocity{0.f};
    float time = 0.f;
    float gravity = 0.f;  // along world y
    float radius = 0.f;
    glm::vec3 at(float t) const {
      return from + velocity * t + glm::vec3(0.f, 0.5f * gravity * t * t, 0.f);
    }
  };
  ThrowArc throwArc() const;
  // The aim ray and the point it rests on (the hit, or aimDistance along the ray).
  Ray aimRay() const;
  glm::vec3 aimPoint() const { return aimPoint_; }

  void start() override;
  void update() override;
  void onDestroy() override;

 protected:
  // After a throw, with the grenade launched.
  virtual void onGrenadeThrown(Grenade& grenade) { (void)grenade; }
  // Builds the thrown grenade object (inactive). The kit copies grenadeTemplate if there is
  // one, else makes a plain grenade.
  virtual GameObject& makeGrenade();

 private:
  void aim(CharacterMotor& motor);
  void throwGrenade(CharacterMotor& motor);
  // A grenade object ready to throw: one that came back from its blast, else a new one.
  GameObject& takeGrenade();

  bool reloadRequested_ = false;
  bool takeGrenadeRequested_ = false;
  bool throwGrenadeRequested_ = false;
  bool fireSpent_ = false;
  glm::vec3 aimPoint_{0.f};
  // The grenades made so far; each goes back here (inactive) when it blows up, so throws in the
  // fight copy nothing once one is made before it.
  struct Grenades {
    std::vector<Ref<GameObject>> made;
    Grenades() = default;
    // A copied controller throws grenades of its own.
    Grenades(const Grenades&) {}
    Grenades& operator=(const Grenades&) = delete;
  };
  Grenades grenades_;
};

}  // namespace cp::kit
