#pragma once

#include "platform/physics/Collider.h"

namespace cp::physics {

// An oriented box: `size` along the object's local axes, turned by the object's rotation and
// stretched by its scale.
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(glm::vec3 boxSize, glm::vec3 offset = glm::vec3(0.f)) : size(boxSize) {
    center = offset;
  }
  glm::vec3 size{1.f};

 protected:
  WorldShape buildShape(const Pose& pose) const override;
  ShapeKey shapeKey() const override { return {center, size, 0}; }
};

}  // namespace cp::physics
