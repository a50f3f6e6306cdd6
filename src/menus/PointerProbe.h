#pragma once

#include <glm/glm.hpp>

namespace cp {

class Game;
class GameObject;

// Whether the pointer (the mouse, or the last touch) is over a displayed model: the main
// camera's ray through it hits one of the colliders of the model or its descendants.
class PointerProbe {
 public:
  struct Hit {
    bool onModel = false;
    glm::vec2 viewport{0.f};  // the pointer in the main camera's view, 0 to 1 across
  };
  static Hit probe(Game& game, const GameObject& model);
};

}  // namespace cp
