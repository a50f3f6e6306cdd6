#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace cp {

namespace kit {
struct FigureModel;
struct GunModel;
}  // namespace kit

// The 3D side of the selection screens: a main camera looking at the stand where the displayed
// model turns, and models with colliders round them, so the pointer's ray can find them.
class MenuShowcase {
 public:
  static constexpr glm::vec3 kStand{0.f, 1.f, 0.f};
  // A gun on the stand is drawn this much larger than in a hand, up to a length in metres that
  // keeps it between the screen's bars.
  static constexpr float kGunScale = 2.8f;
  static constexpr float kMostShownLength = 2.5f;

  static GameObject& camera(Engine& engine);
  // A model at the stand, hidden: one shape and a box collider of the same size.
  static GameObject& model(Engine& engine, Transform* parent, const std::string& name,
                           glm::vec3 size, glm::vec4 colour, glm::vec3 offset = glm::vec3(0.f));
  // A gun at the stand, hidden, turning about its middle, with a collider round all of it; a
  // model with no parts is a plain box.
  static GameObject& gun(Engine& engine, Transform* parent, const std::string& name,
                         const kit::GunModel& model);
  // A person standing on the stand's floor, hidden, drawn as the missions draw the player's
  // character `index` (as `look`), with a collider round the body.
  static GameObject& figure(Engine& engine, Transform* parent, const std::string& name,
                            std::size_t index, const kit::FigureModel& look);
  // `model` in the hands of a figure: a hidden child of it where a held gun sits.
  static GameObject& heldGun(Engine& engine, GameObject& figure, const std::string& name,
                             const kit::GunModel& model);

  // The body colour of the player's character `index`, in the menus and the missions alike.
  static glm::vec4 playerColour(std::size_t index);
};

}  // namespace cp
