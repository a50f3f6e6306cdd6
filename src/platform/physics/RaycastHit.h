#pragma once

#include <glm/glm.hpp>

namespace cp {
class GameObject;
}

namespace cp::physics {

class Collider;

// What a query met. The pointers are good for the frame of the query: keep a Ref to hold on.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;  // the collider's object
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

}  // namespace cp::physics
