#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp {

class Animator;
class Transform;

// Plays a barred gate's opening on the object whose animator the game enables: its two leaves
// (its first two children, hinged at their origins) swing out, one each way, and the padlock's
// drawing drops to the floor. Drawing only: the gate has no collider and the lock keeps its own.
class DoorSwing : public Behaviour {
 public:
  float openDegrees = 105.f;
  float seconds = 1.5f;  // wide open as the prisoners start to run
  Ref<Animator> animator;
  Ref<GameObject> padlock;  // the lock's drawing, not the lock
  float padlockDrop = 1.f;  // metres down to the floor

  float openness() const { return open_; }

  void update() override;

 private:
  float open_ = 0.f;  // 0 shut .. 1 open
  glm::quat padlockRest_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace cp
