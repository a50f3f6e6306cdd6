#include "window/ScopeOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/kit/FollowCamera.h"

namespace cp::window {

namespace {
// The mask begins once the zoom is well under way, so a quick tap of zoom barely darkens.
constexpr float kShowFrom = 0.35f;
constexpr float kLensRadius = 0.46f;  // of the view's height
}  // namespace

float ScopeOverlay::amount(float fieldOfView, float normalFieldOfView, float zoomFieldOfView) {
  const float span = normalFieldOfView - zoomFieldOfView;
  if (span <= 0.f) return 0.f;
  return std::clamp((normalFieldOfView - fieldOfView) / span, 0.f, 1.f);
}

float ScopeOverlay::of(const Camera& camera) {
  const auto* follow = camera.gameObject().getComponent<kit::FollowCamera>();
  if (!follow || !follow->isActiveAndEnabled()) return 0.f;
  return amount(camera.fieldOfView, follow->normalFieldOfView, follow->zoomFieldOfView);
}

bool ScopeOverlay::hidesCrosshair(float amount) { return amount >= (1.f + kShowFrom) * 0.5f; }

void ScopeOverlay::draw(ImDrawList& list, glm::vec2 origin, glm::vec2 size, float amount) {
  const float shown = std::clamp((amount - kShowFrom) / (1.f - kShowFrom), 0.f, 1.f);
  if (shown <= 0.01f || size.x <= 0.f || size.y <= 0.f) return;
  const auto alpha = [shown](float a) { return static_cast<int>(255.f * a * shown); };
  const ImVec2 centre(origin.x + size.x * 0.5f, origin.y + size.y * 0.5f);
  const float lens = size.y * kLensRadius;
  const float corner = 0.5f * std::sqrt(size.x * size.x + size.y * size.y) + 2.f;
  const ImU32 mask = IM_COL32(4, 5, 6, alpha(1.f));
  list.PushClipRect({origin.x, origin.y}, {origin.x + size.x, origin.y + size.y}, true);
  // One thick ring from the lens's rim out past the corners is the whole mask.
  list.AddCircle(centre, (lens + corner) * 0.5f, mask, 96, corner - lens);
  list.AddCircle(centre, lens, IM_COL32(0, 0, 0, alpha(1.f)), 96, 6.f);
  // The reticle: fine lines to the rim with heavier posts at its ends, and a red centre dot.
  const ImU32 line = IM_COL32(10, 10, 10, alpha(0.9f));
  const float gap = lens * 0.04f, post = lens * 0.55f;
  for (const ImVec2 d : {ImVec2(1, 0), ImVec2(-1, 0), ImVec2(0, 1), ImVec2(0, -1)}) {
    list.AddLine({centre.x + d.x * gap, centre.y + d.y * gap},
                 {centre.x + d.x * lens, centre.y + d.y * lens}, line, 1.5f);
    list.AddLine({centre.x + d.x * post, centre.y + d.y * post},
                 {centre.x + d.x * lens, centre.y + d.y * lens}, line, 5.f);
  }
  list.AddCircleFilled(centre, 2.5f, IM_COL32(220, 30, 20, alpha(1.f)));
  list.PopClipRect();
}

}  // namespace cp::window
