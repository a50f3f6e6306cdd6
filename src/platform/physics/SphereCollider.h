#pragma once

#include "platform/physics/Collider.h"

namespace cp::physics {

// A sphere; a scaled object stretches its radius by the largest scale.
class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float r, glm::vec3 offset = glm::vec3(0.f)) : radius(r) {
    center = offset;
  }
  float radius = 0.5f;

 protected:
  WorldShape buildShape(const Pose& pose) const override;
  ShapeKey shapeKey() const override { return {center, glm::vec3(radius, 0.f, 0.f), 0}; }
};

}  // namespace cp::physics
