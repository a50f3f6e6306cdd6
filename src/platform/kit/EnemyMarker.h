#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/HudVisibility.h"

namespace cp::kit {

// A HUD mark that follows a living enemy on screen: placed at the enemy's head (plus an
// offset) through the main camera, hidden while the enemy is dead, missing, inactive or behind
// the camera. Its RectTransform's anchored position is set in screen pixels.
class EnemyMarker : public Behaviour {
 public:
  Ref<GameObject> enemy;
  glm::vec3 worldOffset{0.f, 0.45f, 0.f};

  EnemyMarker() = default;
  EnemyMarker(const EnemyMarker& other)
      : Behaviour(other), enemy(other.enemy), worldOffset(other.worldOffset) {}
  ~EnemyMarker() override = default;

  bool shown() const { return visibility_.shown(); }
  glm::vec2 screenPosition() const { return screen_; }

  void lateUpdate() override;

 private:
  HudVisibility visibility_;
  glm::vec2 screen_{0.f};
};

}  // namespace cp::kit
