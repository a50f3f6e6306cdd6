#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "platform/engine/Component.h"

namespace cp {
class Camera;
}

namespace cp::kit {

// The aiming mark. Shots go through its screen point; disabling the component hides its image
// (the game switches it off behind panels and during the slow-motion shot).
class Crosshair : public Component {
 public:
  // Pixels from the bottom left; none: the centre of the camera's screen.
  std::optional<glm::vec2> screenPosition;

  glm::vec2 screenPoint(const Camera& camera) const;
  bool visible() const { return isActiveAndEnabled(); }

  void onEnable() override;
  void onDisable() override;
};

}  // namespace cp::kit
