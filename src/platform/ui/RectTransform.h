#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace cp {

// Where a widget sits on the screen: anchors and pivot as fractions of the parent's rectangle,
// an offset in pixels from the anchors and a size.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.f};
  glm::vec2 sizeDelta{100.f, 30.f};
};

}  // namespace cp
