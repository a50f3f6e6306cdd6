#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

namespace cp::physics {

// A body the colliders on its object and below move with. Kinematic by default: characters are
// moved by their motors, which pass their moves through the body so its constraints hold.
// A non-kinematic body integrates its velocity (and gravity, if asked) each frame.
class RigidBody : public Behaviour {
 public:
  enum Constraint : unsigned {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
  };

  static constexpr float kDefaultGravity = -9.81f;

  unsigned constraints = kFreezeNone;
  bool isKinematic = true;
  bool useGravity = false;
  glm::vec3 velocity{0.f};
  float gravity = kDefaultGravity;  // along world y

  void freezeAll() { constraints = kFreezeAll; }
  void unfreeze() { constraints = kFreezeNone; }
  bool frozen(unsigned flags) const { return (constraints & flags) == flags; }
  bool positionFrozen() const { return frozen(kFreezePosition); }
  bool rotationFrozen() const { return frozen(kFreezeRotation); }

  // The part of a world-space move the position constraints allow.
  glm::vec3 constrainMove(glm::vec3 delta) const;
  // Moves the object by the allowed part of delta; returns that part.
  glm::vec3 move(glm::vec3 delta);
  // Turns the object to `rotation` unless any rotation axis is frozen. Returns whether it turned.
  bool rotateTo(const glm::quat& rotation);

  void update() override;
};

}  // namespace cp::physics
