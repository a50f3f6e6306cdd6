#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace cp {

// The 3D side of the selection screens: a main camera looking at the stand where the displayed
// model turns, and plain shapes with colliders for the models, so the pointer's ray can find
// them.
class MenuShowcase {
 public:
  static constexpr glm::vec3 kStand{0.f, 1.f, 0.f};

  static GameObject& camera(Engine& engine);
  // A model at the stand, hidden: one shape and a box collider of the same size.
  static GameObject& model(Engine& engine, Transform* parent, const std::string& name,
                           glm::vec3 size, glm::vec4 colour, glm::vec3 offset = glm::vec3(0.f));
};

}  // namespace cp
