/*
 * Turns the model by frame time until a finger first moves, after which horizontal finger travel
 * alone turns it.
 */
#include "menus/GunRotator.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace cp {

void GunRotator::start() { isRotation = true; }

void GunRotator::update() {
  Transform& t = transform();
  if (isRotation)
    t.rotate(glm::vec3(0.f, 1.f, 0.f), kSpinDegreesPerSecond * deltaTime(), Space::Self);
  const sdk::TouchInput& touch = engine().input().touch();
  if (touch.touchCount() > 0 && touch.touch(0).phase == sdk::TouchPhase::Moved) {
    isRotation = false;
    // Scaled by pixels, not time: 10 pixels of travel give -15 degrees.
    t.rotate(glm::vec3(0.f, 1.f, 0.f), kDragDegreesPerPixel * touch.touch(0).deltaPosition.x,
             Space::World);
  }
}

}  // namespace cp
