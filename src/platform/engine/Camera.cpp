/*
 * Converts between screen pixels, viewport fractions and world rays or points, and keeps the
 * camera on the engine's list while it is enabled.
 */
#include "platform/engine/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace cp {

void Camera::onEnable() { engine().registerCamera(this, true); }
void Camera::onDisable() { engine().registerCamera(this, false); }
void Camera::onDestroy() { engine().registerCamera(this, false); }

glm::vec2 Camera::screenToViewportPoint(glm::vec2 s) const {
  return {s.x / static_cast<float>(pixelWidth), s.y / static_cast<float>(pixelHeight)};
}

glm::vec2 Camera::viewportToScreenPoint(glm::vec2 v) const {
  return {v.x * static_cast<float>(pixelWidth), v.y * static_cast<float>(pixelHeight)};
}

// The local direction is a point on the plane one unit ahead. At 60 degrees tanHalf is about
// 0.577, so viewport (0.5, 0.5) gives (0, 0, 1) and the top edge gives y = 0.577.
Ray Camera::viewportPointToRay(glm::vec2 v) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec3 local((v.x * 2.f - 1.f) * tanHalf * aspect(), (v.y * 2.f - 1.f) * tanHalf, 1.f);
  const Transform& t = transform();
  return {t.position(), glm::normalize(t.rotation() * local)};
}

Ray Camera::screenPointToRay(glm::vec2 s) const { return viewportPointToRay(screenToViewportPoint(s)); }

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
  const Transform& t = transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // A point level with the camera has no projection; returning early avoids dividing by a depth
  // near zero. Behind the camera the negative depth mirrors x and y, so callers must look at z.
  if (std::abs(local.z) < 1e-6f) return {0.f, 0.f, local.z};
  const float vx = (local.x / (local.z * tanHalf * aspect()) + 1.f) * 0.5f;
  const float vy = (local.y / (local.z * tanHalf) + 1.f) * 0.5f;
  const glm::vec2 s = viewportToScreenPoint({vx, vy});
  return {s.x, s.y, local.z};
}

}  // namespace cp
