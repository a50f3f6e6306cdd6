#include "platform/kit/CharacterPose.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace cp::kit {

float CharacterPose::ease(float value, float goal, float rate, float dt) {
  const float step = std::max(0.f, rate * dt);
  return value < goal ? std::min(goal, value + step) : std::max(goal, value - step);
}

float CharacterPose::drop(float crouch, float headHeight) {
  return std::clamp(crouch, 0.f, 1.f) * (1.f - kCrouchHeight) * headHeight;
}

float CharacterPose::fallDegrees(float t) {
  if (t <= 0.f) return 0.f;
  const float u = std::min(1.f, t / kFallSeconds);
  return 90.f * u * u;
}

float CharacterPose::flash(float t) {
  if (t < 0.f || t >= kFlashSeconds) return 0.f;
  return kFlashMost * (1.f - t / kFlashSeconds);
}

glm::mat4 CharacterPose::fallMatrix(float fallDegrees, float radius) {
  if (fallDegrees <= 0.f) return glm::mat4(1.f);
  // The pivot rises to the back's thickness as the body goes down, so it lies on the floor.
  const float lift = radius * fallDegrees / 90.f;
  const glm::mat4 up = glm::translate(glm::mat4(1.f), {0.f, lift, 0.f});
  return up * glm::rotate(glm::mat4(1.f), glm::radians(-fallDegrees), {1.f, 0.f, 0.f});
}

glm::mat4 CharacterPose::body(float crouch, float headHeight, float fallDegrees, float radius) {
  return sunkBody(drop(crouch, headHeight), headHeight, fallDegrees, radius);
}

glm::mat4 CharacterPose::sunkBody(float sink, float headHeight, float fallDegrees, float radius) {
  const float kept = headHeight > 0.f ? std::max(0.f, 1.f - sink / headHeight) : 1.f;
  return fallMatrix(fallDegrees, radius) * glm::scale(glm::mat4(1.f), {1.f, kept, 1.f});
}

glm::mat4 CharacterPose::part(const glm::mat4& local, float crouch, float headHeight,
                              float fallDegrees, float radius, float alreadySunk) {
  return sunkPart(local, drop(crouch, headHeight), fallDegrees, radius, alreadySunk);
}

glm::mat4 CharacterPose::sunkPart(const glm::mat4& local, float sink, float fallDegrees,
                                  float radius, float alreadySunk) {
  const float rest = std::max(0.f, sink - alreadySunk);
  // Standing: every part is where it is placed, and most characters stand most of the time.
  if (rest == 0.f && fallDegrees <= 0.f) return glm::mat4(1.f);
  return sunkPart(local, glm::inverse(local), sink, fallDegrees, radius, alreadySunk);
}

glm::mat4 CharacterPose::sunkPart(const glm::mat4& local, const glm::mat4& inverseLocal, float sink,
                                  float fallDegrees, float radius, float alreadySunk) {
  const float rest = std::max(0.f, sink - alreadySunk);
  if (rest == 0.f && fallDegrees <= 0.f) return glm::mat4(1.f);
  const glm::mat4 sunk = glm::translate(glm::mat4(1.f), {0.f, -rest, 0.f});
  return within(local, inverseLocal, fallMatrix(fallDegrees, radius) * sunk);
}

glm::mat4 CharacterPose::within(const glm::mat4& local, const glm::mat4& picture) {
  return within(local, glm::inverse(local), picture);
}

glm::mat4 CharacterPose::within(const glm::mat4& local, const glm::mat4& inverseLocal,
                                const glm::mat4& picture) {
  return inverseLocal * picture * local;
}

}  // namespace cp::kit
