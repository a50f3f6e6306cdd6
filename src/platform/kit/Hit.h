#pragma once

#include <glm/glm.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp::kit {

// The hit message a shot, a grenade or an enemy's fire sends to the Health it strikes.
struct Hit {
  float damage = 0.f;
  bool isHead = false;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  Ref<GameObject> attacker;  // the character that fired, if known
};

}  // namespace cp::kit
