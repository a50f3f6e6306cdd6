/*
 * Works out how strongly a distant hostile figure should stand out, and alters the look of its
 * parts. of() picks who qualifies and passes the distance to lift(), whose result is the kind of
 * amount lifted() takes. thickened() works separately, from a pad in metres.
 */
#include "window/FarFigures.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyAI.h"

namespace cp::window {

float FarFigures::lift(float distance, float pixelAngle) {
  // Written as negations so that NaN gives 0 too.
  if (!(distance > 0.f) || !(pixelAngle > 0.f)) return 0.f;
  // Height in pixels by the small-angle rule: 30 m at 0.001 radians a pixel gives 60, so t is
  // about 0.62 and the lift 0.67.
  const float tall = kFigureHeight / (distance * pixelAngle);
  const float t = std::clamp((kNonePixels - tall) / (kNonePixels - kFullPixels), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);  // eased in and out: no seam where it starts
}

glm::vec4 FarFigures::lifted(glm::vec4 colour, float amount) {
  if (amount <= 0.f) return colour;
  return glm::vec4(glm::mix(glm::vec3(colour), kHostile, kMostTint * amount), colour.a);
}

glm::mat4 FarFigures::thickened(const glm::mat4& model, float pad) {
  if (pad <= 0.f) return model;
  glm::mat4 m = model;
  for (int axis = 0; axis < 3; ++axis) {
    const float length = glm::length(glm::vec3(m[axis]));
    // A column's length is the part's size along that axis: 0.2 m padded by 0.01 becomes 0.22. A
    // flattened axis has no direction to grow in and would divide by zero.
    if (length > 1e-6f) m[axis] *= (length + 2.f * pad) / length;
  }
  return m;
}

float FarFigures::of(const GameObject& go, glm::vec3 eye, float pixelAngle) {
  const kit::EnemyAI* ai = go.getComponent<kit::EnemyAI>();
  if (!ai || ai->friendly) return 0.f;
  const kit::CharacterMotor* motor = go.getComponent<kit::CharacterMotor>();
  if (!motor || !motor->isAlive()) return 0.f;
  return lift(glm::length(go.transform().position() - eye), pixelAngle);
}

}  // namespace cp::window
