/*
 * Draws the preview of a throw as a 2D overlay on the 3D view. It takes the first living thrower
 * with a grenade in hand, asks for the arc, and projects points of it through the camera into the
 * window rectangle. Dots go down first, then the landing ring, then its centre.
 */
#include "window/GrenadeAim.h"

#include <imgui.h>

#include <cmath>
#include <optional>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerController.h"
#include "window/FrameScene.h"

namespace cp::window {

namespace {

constexpr int kRingPoints = 40;
const ImU32 kArc = IM_COL32(255, 200, 60, 230);
const ImU32 kRing = IM_COL32(255, 170, 40, 235);
const ImU32 kRingFill = IM_COL32(255, 150, 30, 55);

}  // namespace

bool GrenadeAim::draw(ImDrawList& list, const FrameScene& scene, const Camera& camera,
                      glm::vec2 origin, glm::vec2 size) {
  const kit::PlayerController* thrower = nullptr;
  for (const GameObject* go : scene.throwers) {
    const auto* c = go->getComponent<kit::PlayerController>();
    const kit::CharacterMotor* m = c && c->isActiveAndEnabled() ? c->motor() : nullptr;
    if (m && m->isAlive() && m->holdsGrenade()) {
      thrower = c;
      break;
    }
  }
  if (!thrower || size.x <= 0.f || size.y <= 0.f) return false;
  const kit::PlayerController::ThrowArc arc = thrower->throwArc();
  const auto toWindow = [&](glm::vec3 world) -> std::optional<ImVec2> {
    const glm::vec3 s = camera.worldToScreenPoint(world);
    // Too close to the eye's plane, or behind it, a point has no usable place on screen.
    if (s.z <= 0.05f) return std::nullopt;
    const glm::vec2 v = camera.screenToViewportPoint(glm::vec2(s));
    // Viewport y runs up and window y down, hence the flip: v.y = 1 lands on origin.y, the top
    // edge.
    return ImVec2(origin.x + v.x * size.x, origin.y + (1.f - v.y) * size.y);
  };
  const float dot = std::max(2.f, size.y * 0.004f);
  // The first stretch leaves the hand right by the camera: it would be a blur, so it is skipped.
  for (int i = 2; i <= kArcDots; ++i) {
    // With 18 dots, i = 2 is a ninth of the flight and i = 18 its end, at arc.time.
    const float t = arc.time * static_cast<float>(i) / static_cast<float>(kArcDots);
    if (auto p = toWindow(arc.at(t))) list.AddCircleFilled(*p, dot, kArc, 10);
  }
  ImVec2 ring[kRingPoints];
  int n = 0;
  for (int i = 0; i < kRingPoints; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kRingPoints);
    auto p = toWindow(arc.to + glm::vec3(std::cos(a), 0.f, std::sin(a)) * arc.radius);
    if (!p) {
      n = 0;  // partly behind the eye: no ring rather than a broken one
      break;
    }
    ring[n++] = *p;
  }
  if (n == kRingPoints) {
    list.AddConvexPolyFilled(ring, n, kRingFill);
    list.AddPolyline(ring, n, kRing, ImDrawFlags_Closed, std::max(2.f, size.y * 0.003f));
  }
  // Tested on its own, so the centre can still show when the ring was dropped.
  if (auto centre = toWindow(arc.to)) list.AddCircleFilled(*centre, dot * 1.8f, kRing, 12);
  return true;
}

}  // namespace cp::window
