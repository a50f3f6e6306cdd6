#pragma once

#include "platform/engine/Behaviour.h"

namespace cp {

// Spins its object about its own up axis, at the same speed whatever the frame rate.
class Rotator : public Behaviour {
 public:
  float RotationSpeed = 70.f;  // degrees per second
  void update() override;
};

}  // namespace cp
