/*
 * Marks each living enemy outside the camera's view with a triangle near the view's border. draw()
 * filters the scene's markers, turns each enemy's head position into the camera's axes and hands
 * it to place(). That decides whether the point is in view and, if not, where the arrow sits and
 * points. Its answer is relative to the view's corner, so draw() adds `origin`.
 */
#include "window/EdgeArrows.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyMarker.h"
#include "window/FrameScene.h"

namespace cp::window {

std::optional<EdgeArrows::Arrow> EdgeArrows::place(glm::vec3 local, float tanHalfFov, float aspect,
                                                   glm::vec2 size, float margin) {
  // Across the view in units of its half-size; not divided by depth, so a point behind the
  // camera still points to the side it is on.
  glm::vec2 d(local.x / (tanHalfFov * aspect), local.y / tanHalfFov);
  // The perspective test without its division: at depth 2, a d.x of 1.5 is in view and 2.5 is not.
  if (local.z > 0.f && std::abs(d.x) <= local.z && std::abs(d.y) <= local.z) return std::nullopt;
  if (glm::length(d) < 1e-6f) d = glm::vec2(0.f, -1.f);  // straight behind: point down
  // At least one pixel, so a margin wider than half the view cannot bring a zero or negative
  // divisor below.
  const glm::vec2 half = glm::max(size * 0.5f - glm::vec2(margin), glm::vec2(1.f));
  const glm::vec2 pixels(d.x * half.x, -d.y * half.y);  // y down on screen
  // How many times too far out the point lies on its worse axis; dividing by it lands on the
  // border. With half (900, 500) and d (2, 1), pixels are (1800, -500), reach is 2 and the offset
  // (900, -250). The fallback above keeps it from being zero.
  const float reach = std::max(std::abs(pixels.x) / half.x, std::abs(pixels.y) / half.y);
  return Arrow{size * 0.5f + pixels / reach, glm::normalize(pixels)};
}

void EdgeArrows::draw(ImDrawList& list, const FrameScene& scene, const Camera& camera,
                      glm::vec2 origin, glm::vec2 size, float opacity) {
  if (size.x <= 0.f || size.y <= 0.f || opacity <= 0.01f) return;
  const auto alpha = [opacity](int a) {
    // Opacity above 1 is capped, or the alpha could outgrow its byte in the packed colour.
    return static_cast<int>(static_cast<float>(a) * std::min(opacity, 1.f));
  };
  const ImU32 fill = IM_COL32(230, 50, 40, alpha(220));
  const ImU32 edge = IM_COL32(20, 10, 10, alpha(200));
  const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float aspect = size.x / size.y;
  const float arrowSize = 0.022f * size.y;
  const glm::quat toCamera = glm::inverse(camera.transform().rotation());
  const glm::vec3 eye = camera.transform().position();
  for (const GameObject* go : scene.markers) {
    const kit::EnemyMarker* marker = go->getComponent<kit::EnemyMarker>();
    if (!marker || !marker->enabled()) continue;
    const GameObject* enemy = marker->enemy.get();
    if (!enemy || !enemy->activeInHierarchy()) continue;
    const kit::CharacterMotor* motor = enemy->getComponentInParent<kit::CharacterMotor>();
    if (!motor || !motor->isAlive()) continue;
    // The triangle's corners lie at most one `arrowSize` from `at`, so a margin of 1.6 keeps the
    // whole arrow inside the view.
    const auto arrow =
        place(toCamera * (motor->headPosition() - eye), tanHalf, aspect, size, arrowSize * 1.6f);
    if (!arrow) continue;
    const glm::vec2 tip = origin + arrow->at + arrow->pointing * arrowSize;
    const glm::vec2 side(-arrow->pointing.y, arrow->pointing.x);
    const glm::vec2 back = origin + arrow->at - arrow->pointing * arrowSize * 0.6f;
    const glm::vec2 l = back + side * arrowSize * 0.8f, r = back - side * arrowSize * 0.8f;
    list.AddTriangleFilled({tip.x, tip.y}, {l.x, l.y}, {r.x, r.y}, fill);
    list.AddTriangle({tip.x, tip.y}, {l.x, l.y}, {r.x, r.y}, edge, 1.5f);
  }
}

}  // namespace cp::window
