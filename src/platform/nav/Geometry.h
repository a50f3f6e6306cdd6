#pragma once

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

// Small vector helpers the movement code leans on every frame. Inline and allocation-free.
namespace cp::nav {

inline float dot(glm::vec3 a, glm::vec3 b) { return glm::dot(a, b); }

inline glm::vec3 cross(glm::vec3 a, glm::vec3 b) { return glm::cross(a, b); }

// The vector with its height removed, for distances measured along the ground.
inline glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// Vectors this short carry no usable direction; returning zero keeps a heading from flipping
// on rounding noise.
inline constexpr float kNormalizeEpsilon = 1e-5f;

inline glm::vec3 normalizeOrZero(glm::vec3 v) {
  const float length = glm::length(v);
  if (!(length > kNormalizeEpsilon)) return glm::vec3(0.0f);
  return v / length;
}

// From `point` to the nearest point of segment ab. A segment whose ends coincide is treated as
// the single point a.
inline glm::vec3 vectorToSegment(glm::vec3 point, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  if (!(lengthSquared > 0.0f)) return a - point;
  const float t = std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f);
  return a + ab * t - point;
}

// Eases `value` towards `target` by the same fraction per second whatever the frame rate:
// two half-length frames land where one full frame would.
inline glm::vec3 approach(glm::vec3 value, glm::vec3 target, float rate, float dt) {
  const float fraction = std::clamp(1.0f - std::exp(-2.0f * rate * dt), 0.0f, 1.0f);
  return value + (target - value) * fraction;
}

}  // namespace cp::nav
