/*
 * Projects a point above the enemy through the main camera, which decides whether the mark shows
 * and where it sits on the canvas.
 */
#include "platform/kit/EnemyMarker.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Health.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cp::kit {

void EnemyMarker::lateUpdate() {
  const GameObject* e = enemy.get();
  const Camera* camera = engine().mainCamera();
  bool show = e && camera && e->activeInHierarchy();
  const CharacterMotor* m = show ? e->getComponentInParent<CharacterMotor>() : nullptr;
  if (show) {
    const Health* h = e->getComponentInParent<Health>();
    // A missing motor or Health does not count as dead, so a plain object can be marked too.
    show = (!m || m->isAlive()) && (!h || h->health > 0.f);
  }
  if (show) {
    const glm::vec3 head = m ? m->headPosition() : e->transform().position();
    const glm::vec3 p = camera->worldToScreenPoint(head + worldOffset);
    // The depth test is needed because a point behind the camera can still project inside the
    // screen bounds.
    show = p.z > camera->nearClip && p.x >= 0.f && p.y >= 0.f &&
           p.x <= static_cast<float>(camera->pixelWidth) &&
           p.y <= static_cast<float>(camera->pixelHeight);
    screen_ = glm::vec2(p);
  }
  visibility_.set(gameObject(), show);
  if (!show) return;
  if (auto* rect = gameObject().getComponent<RectTransform>()) {
    // From the camera's pixels to the canvas's units, both from the bottom-left corner.
    const Canvas* canvas = Canvas::of(*rect);
    const glm::vec2 reference = canvas ? canvas->referenceSize : Canvas::kReferenceSize;
    // Zero anchors make anchoredPosition an offset from the parent's bottom-left corner.
    rect->anchorMin = rect->anchorMax = glm::vec2(0.f);
    rect->anchoredPosition = camera->screenToViewportPoint(screen_) * reference;
  }
}

}  // namespace cp::kit
