/*
 * Scales the radius by the largest axis, so uneven scale stays a sphere: (1, 3, 2) triples it.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace cp::physics {

WorldShape SphereCollider::buildShape(const Pose& pose) const {
  const glm::vec3 s = glm::abs(pose.scale);
  return WorldShape::sphere(pose.point(center), std::abs(radius) * std::max({s.x, s.y, s.z}));
}

}  // namespace cp::physics
