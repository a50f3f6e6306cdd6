/*
 * Reduces a capsule to a world segment and a radius, taking the larger cross-axis scale to keep it
 * round.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace cp::physics {

WorldShape CapsuleCollider::buildShape(const Pose& pose) const {
  const int k = static_cast<int>(axis);
  const glm::vec3 s = glm::abs(pose.scale);
  const float r = std::abs(radius) * std::max(s[(k + 1) % 3], s[(k + 2) % 3]);
  // Height 2 and radius 0.5 leave 0.5 each way; a height below the diameter leaves a sphere.
  const float halfSegment = std::max(0.f, std::abs(height) * s[k] * 0.5f - r);
  const glm::vec3 c = pose.point(center);
  const glm::vec3 along = pose.axis(k) * halfSegment;
  return WorldShape::capsule(c - along, c + along, r);
}

}  // namespace cp::physics
