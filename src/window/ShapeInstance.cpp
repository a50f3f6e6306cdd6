#include "window/ShapeInstance.h"

#include <algorithm>
#include <cmath>

namespace cp::window {

glm::mat4 streak(glm::vec3 from, glm::vec3 to, float width) {
  const glm::vec3 along = to - from;
  const float length = glm::length(along);
  const glm::vec3 z = along / length;
  const glm::vec3 up = std::abs(z.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::vec3 x = glm::normalize(glm::cross(up, z));
  const glm::vec3 y = glm::cross(z, x);
  return glm::mat4(glm::vec4(x * width, 0.f), glm::vec4(y * width, 0.f), glm::vec4(z * length, 0.f),
                   glm::vec4((from + to) * 0.5f, 1.f));
}

namespace {

// The point of the segment from a to b nearest p.
glm::vec3 nearestOn(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  const glm::vec3 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.f, 1.f);
  return a + ab * t;
}

}  // namespace

void beam(glm::vec3 from, glm::vec3 to, glm::vec3 eye, float pixelAngle, float pixels,
          glm::vec4 colour, std::vector<MeshInstance>& out) {
  const float length = glm::length(to - from);
  if (length < 1e-4f) return;
  const glm::vec3 along = (to - from) / length;
  // Under a centimetre from the eye a piece is a centimetre long: the count stays bounded
  // (about forty pieces from 1 cm to 10 km) however the line passes the eye.
  constexpr float kShortest = 0.01f;
  float done = 0.f;
  while (done < length) {
    const glm::vec3 a = from + along * done;
    const float step = std::max(kShortest, 0.5f * glm::length(a - eye));
    const float next = std::min(length, done + step);
    if (!(next > done)) break;  // a line so long a centimetre is lost in its float
    const glm::vec3 b = from + along * next;
    const float near = glm::length(nearestOn(a, b, eye) - eye);
    out.push_back({streak(a, b, std::max(near, kShortest) * pixelAngle * pixels), colour});
    done = next;
  }
}

}  // namespace cp::window
