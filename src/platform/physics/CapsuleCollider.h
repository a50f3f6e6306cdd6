#pragma once

#include "platform/physics/Collider.h"

namespace cp::physics {

// A capsule standing along one local axis (y unless told): `height` end to end, caps included,
// and `radius`. The character body shape.
class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  CapsuleCollider() = default;
  CapsuleCollider(float r, float h, glm::vec3 offset = glm::vec3(0.f)) : radius(r), height(h) {
    center = offset;
  }
  float radius = 0.5f;
  float height = 2.f;
  Axis axis = Axis::Y;

 protected:
  WorldShape buildShape(const Pose& pose) const override;
  ShapeKey shapeKey() const override {
    return {center, glm::vec3(radius, height, 0.f), static_cast<std::int32_t>(axis)};
  }
};

}  // namespace cp::physics
