#include "window/HitMarkers.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"

namespace cp::window {

namespace {
// Of the view's height: how long the bar runs across the way to the shooter, and how thick.
constexpr float kLength = 0.15f;
constexpr float kThickness = 0.018f;
}  // namespace

glm::vec2 HitMarkers::direction(glm::vec3 local) {
  const glm::vec2 flat(local.x, -local.z);  // ahead is up the screen
  const float length = glm::length(flat);
  // Straight above or below the camera: no bearing, shown below like one from behind.
  return length > 1e-5f ? flat / length : glm::vec2(0.f, 1.f);
}

glm::vec2 HitMarkers::place(glm::vec2 direction, glm::vec2 size) {
  return size * 0.5f + direction * (kRing * size.y);
}

float HitMarkers::strength(double age) {
  if (age < 0.0 || age >= kFadeSeconds) return 0.f;
  return static_cast<float>(1.0 - age / kFadeSeconds);
}

void HitMarkers::draw(ImDrawList& list, Engine& engine, const Camera& camera, glm::vec2 origin,
                      glm::vec2 size) {
  const kit::ImpactLog* log = kit::ImpactLog::find(engine);
  if (!log || size.x <= 0.f || size.y <= 0.f) return;
  const auto& hits = log->playerHits();
  const double now = engine.time();
  const glm::quat toCamera = glm::inverse(camera.transform().rotation());
  const glm::vec3 eye = camera.transform().position();
  const float length = kLength * size.y, thick = kThickness * size.y;
  for (int i = 0; i < hits.size(); ++i) {
    const kit::ImpactLog::PlayerHit& hit = hits.recent(i);
    const float shown = strength(now - hit.time);
    if (shown <= 0.f) {
      if (now - hit.time >= kFadeSeconds) break;  // newest first: the rest are older still
      continue;
    }
    const glm::vec2 d = direction(toCamera * (hit.from - eye));
    const glm::vec2 at = origin + place(d, size);
    const glm::vec2 along(-d.y, d.x);
    // A bar across the way to the shooter, with a point towards him.
    const glm::vec2 a = at + along * (length * 0.5f), b = at - along * (length * 0.5f);
    const glm::vec2 in = -d * (thick * 0.5f), out = d * (thick * 0.5f);
    const ImU32 red = IM_COL32(235, 30, 20, static_cast<int>(220.f * shown));
    list.AddQuadFilled({a.x + in.x, a.y + in.y}, {a.x + out.x, a.y + out.y},
                       {b.x + out.x, b.y + out.y}, {b.x + in.x, b.y + in.y}, red);
    const glm::vec2 tip = at + d * thick * 1.4f;
    const glm::vec2 l = at + along * thick * 1.6f, r = at - along * thick * 1.6f;
    list.AddTriangleFilled({l.x, l.y}, {tip.x, tip.y}, {r.x, r.y}, red);
  }
}

}  // namespace cp::window
