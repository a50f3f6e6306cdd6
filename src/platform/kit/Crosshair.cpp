/*
 * Gives the point shots go through, set by hand or else the screen's centre, and shows or hides
 * the object's Image, if it has one, along with the component.
 */
#include "platform/kit/Crosshair.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace cp::kit {

glm::vec2 Crosshair::screenPoint(const Camera& camera) const {
  if (screenPosition) return *screenPosition;
  // 1920 by 1080 pixels give 960, 540.
  return {static_cast<float>(camera.pixelWidth) * 0.5f,
          static_cast<float>(camera.pixelHeight) * 0.5f};
}

void Crosshair::onEnable() {
  if (auto* image = gameObject().getComponent<Image>()) image->setEnabled(true);
}

void Crosshair::onDisable() {
  if (auto* image = gameObject().getComponent<Image>()) image->setEnabled(false);
}

}  // namespace cp::kit
