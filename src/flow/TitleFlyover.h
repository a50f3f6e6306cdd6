#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

namespace cp {

// The title screen's camera: a slow arc round the arena behind the game's name, always looking
// at the middle of the fight, so the splash is a scene that lives rather than a still.
class TitleFlyover : public Behaviour {
 public:
  glm::vec3 centre{0.f};
  float radius = 12.f;
  float height = 3.f;
  float lookHeight = 1.f;
  float startAngle = 0.f;  // radians, about y from +z
  float turnRate = 0.1f;   // radians per second of game time
  // A gentle rise and fall as it goes, in metres.
  float bob = 0.4f;

  // Where the camera is after `seconds` of the arc.
  glm::vec3 positionAt(float seconds) const;

  void start() override;
  void update() override;

 private:
  float seconds_ = 0.f;
};

}  // namespace cp
