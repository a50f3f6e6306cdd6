#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/engine/Component.h"

namespace cp {

// A picture or a coloured panel; fillAmount (0 to 1) cuts it for bars and radial timers.
// Disabling the component hides it.
class Image : public Component {
 public:
  Image() = default;
  explicit Image(glm::vec4 c) : color(c) {}
  std::string sprite;
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  float fillAmount = 1.f;
  void setFillAmount(float f) { fillAmount = f < 0.f ? 0.f : (f > 1.f ? 1.f : f); }
};

}  // namespace cp
