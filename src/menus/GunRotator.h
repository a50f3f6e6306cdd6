#pragma once

#include "platform/engine/Behaviour.h"

namespace cp {

// Spins a displayed model on its own until the player drags it; from the first drag on the
// finger turns it and the spin stays off for the model's life.
class GunRotator : public Behaviour {
 public:
  static constexpr float kSpinDegreesPerSecond = -90.f * 2.f;
  static constexpr float kDragDegreesPerPixel = -1.5f;

  bool isRotation = true;

  void start() override;
  void update() override;
};

}  // namespace cp
