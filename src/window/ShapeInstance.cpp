#include "window/ShapeInstance.h"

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

}  // namespace cp::window
