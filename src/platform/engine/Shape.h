#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace cp {

// What a renderer should draw for a 3D object: a plain shape in the object's local space.
class Shape : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Plane, Cylinder };
  Shape() = default;
  Shape(Kind k, glm::vec3 s, glm::vec4 c) : kind(k), size(s), color(c) {}
  Kind kind = Kind::Box;
  // Box extents; sphere diameter in x; capsule diameter x, height y (standing on its origin);
  // cylinder diameter x, length z (centred, along z: a barrel, a scope).
  glm::vec3 size{1.f};
  glm::vec4 color{0.7f, 0.7f, 0.7f, 1.f};
  // Placed in the object's local space before the size: a look's crouch or fall moves what is
  // drawn and leaves the colliders where the rules keep them.
  glm::mat4 pose{1.f};
  float flash = 0.f;  // 0..1: how far the colour is lifted towards white (a hit)
};

}  // namespace cp
