#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

#include "platform/engine/Component.h"

namespace cp {

// What a renderer should draw for a 3D object: a plain shape in the object's local space.
class Shape : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Plane, Cylinder };
  // What the shape is made of, for a renderer that dresses it: plain is its colour alone.
  enum class Surface { Plain, Concrete, Sand, Grass, Brick, Wood, Metal, CorrugatedIron };
  static constexpr std::array<std::string_view, 8> kSurfaceNames{
      "plain", "concrete", "sand", "grass", "brick", "wood", "metal", "corrugatedIron"};
  static std::optional<Surface> surfaceNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSurfaceNames.size(); ++i) {
      if (kSurfaceNames[i] == name) return static_cast<Surface>(i);
    }
    return std::nullopt;
  }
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
  Surface surface = Surface::Plain;
  float flash = 0.f;  // 0..1: how far the colour is lifted towards white (a hit)
  // A box that is a line of light along its z (a sniper's aim): a renderer draws it lit by
  // itself and about as wide on screen near the eye as far from it, not `size`'s thickness.
  bool beam = false;
};

}  // namespace cp
