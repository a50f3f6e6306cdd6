/*
 * Places the camera from the total time elapsed rather than nudging its last position, so rounding
 * in the position does not build up.
 */
#include "flow/TitleFlyover.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace cp {

glm::vec3 TitleFlyover::positionAt(float seconds) const {
  // With the defaults, 10 seconds turns it 1 radian: x about 10.1, z about 6.5.
  const float a = startAngle + turnRate * seconds;
  const float rise = bob * std::sin(seconds * 0.7f);
  return centre + glm::vec3(std::sin(a) * radius, height + rise, std::cos(a) * radius);
}

void TitleFlyover::start() {
  seconds_ = 0.f;
  transform().setPosition(positionAt(0.f));
  transform().lookAt(centre + glm::vec3(0.f, lookHeight, 0.f));
}

void TitleFlyover::update() {
  seconds_ += deltaTime();
  transform().setPosition(positionAt(seconds_));
  transform().lookAt(centre + glm::vec3(0.f, lookHeight, 0.f));
}

}  // namespace cp
