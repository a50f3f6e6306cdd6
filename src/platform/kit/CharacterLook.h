#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp {
class Shape;
class Transform;
}  // namespace cp

namespace cp::kit {

class CharacterMotor;
class EnemyAI;
class Health;

// How a character is drawn from moment to moment, on the character's root beside its motor: it
// crouches behind the cover it holds and rises while it shoots, flashes when hit, and falls
// over when it dies (the game takes the body out later). It only sets the poses and flashes of
// the shapes on the root, its direct children (body, head, arms, guns) and the parts of a gun's
// model; colliders, aim and every rule stay where they are. A soldier ducking behind his cover
// (the motor's duck, which does move his colliders) is drawn as far down as his colliders are.
class CharacterLook : public Behaviour {
 public:
  float riseSeconds = 0.7f;    // how long it stays up after a shot
  float flashSeconds = 0.05f;  // how long the muzzle flash shows
  float radius = 0.35f;        // the body's, for where a fallen body rests

  CharacterLook() = default;
  // A copy starts standing and finds its own motor.
  CharacterLook(const CharacterLook& other)
      : Behaviour(other),
        riseSeconds(other.riseSeconds),
        flashSeconds(other.flashSeconds),
        radius(other.radius) {}
  ~CharacterLook() override = default;

  // How far down it is drawn: in its cover, or ducking behind it (see CharacterMotor).
  float crouch() const;
  float fallDegrees() const;

  void lateUpdate() override;

 private:
  void apply(float fall, float flash);
  // A child's place in its parent: position, rotation, then scale.
  static glm::mat4 localMatrix(const Transform& t);
  void showMuzzleFlash(bool on);

  Ref<CharacterMotor> motor_;
  Ref<Health> health_;
  Ref<EnemyAI> ai_;
  Ref<Shape> muzzleFlash_;  // the one lit now
  bool resolved_ = false;
  float crouch_ = 0.f;
  float lastHealth_ = -1.f;
  int lastShots_ = -1;
  double lastShotAt_ = -1e9;
  double hitAt_ = -1e9;
  double diedAt_ = -1.0;
};

}  // namespace cp::kit
