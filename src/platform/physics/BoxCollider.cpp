/*
 * Places a box in the world; absolute sizes keep the half extents non-negative under a mirrored
 * scale.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace cp::physics {

WorldShape BoxCollider::buildShape(const Pose& pose) const {
  const glm::vec3 axes[3] = {pose.axis(0), pose.axis(1), pose.axis(2)};
  return WorldShape::box(pose.point(center), axes, glm::abs(size * pose.scale) * 0.5f);
}

}  // namespace cp::physics
