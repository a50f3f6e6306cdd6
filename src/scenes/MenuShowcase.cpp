#include "scenes/MenuShowcase.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterArms.h"
#include "platform/kit/GunHold.h"
#include "platform/kit/GunModel.h"
#include "platform/kit/KitFactory.h"
#include "platform/physics/BoxCollider.h"

namespace cp {

namespace {

constexpr float kFigureLift = 0.25f;

// The figure's build, shared with the mission's characters so a chosen one looks the same.
kit::CharacterParams figureParams(std::size_t index, const kit::FigureModel& look) {
  kit::CharacterParams p;
  p.bodyColor = MenuShowcase::playerColour(index);
  p.figure = look;
  return p;
}

}  // namespace

glm::vec4 MenuShowcase::playerColour(std::size_t index) {
  return {0.3f, 0.45f + 0.1f * static_cast<float>(index), 0.3f, 1.f};
}

GameObject& MenuShowcase::camera(Engine& engine) {
  GameObject& cam = engine.createObject("Main Camera");
  cam.transform().setPosition({0.f, 1.2f, -4.f});
  cam.transform().lookAt(kStand);
  cam.addComponent<Camera>();
  return cam;
}

GameObject& MenuShowcase::model(Engine& engine, Transform* parent, const std::string& name,
                                glm::vec3 size, glm::vec4 colour, glm::vec3 offset) {
  GameObject& m = engine.createObject(name, parent);
  m.transform().setPosition(kStand + offset);
  m.addComponent<Shape>(Shape::Kind::Box, size, colour);
  m.addComponent<physics::BoxCollider>(size);
  m.setActive(false);
  return m;
}

GameObject& MenuShowcase::gun(Engine& engine, Transform* parent, const std::string& name,
                              const kit::GunModel& gunModel) {
  if (gunModel.empty()) {
    return model(engine, parent, name, {0.25f, 0.3f, 1.2f}, {0.3f, 0.35f, 0.4f, 1.f});
  }
  GameObject& root = engine.createObject(name, parent);
  root.transform().setPosition(kStand);
  const glm::vec3 lo = gunModel.boundsMin(), hi = gunModel.boundsMax();
  const glm::vec3 middle = (lo + hi) * 0.5f;
  // Larger than in a hand, so its parts read; a long gun no larger than the space between the
  // screen's bars, so the shorter ones still look shorter.
  const float length = std::max(hi.z - lo.z, 0.01f);
  root.transform().setLocalScale(glm::vec3(std::min(kGunScale, kMostShownLength / length)));
  // Side on to the camera at rest, muzzle to the right, as a gun is shown.
  root.transform().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
  // The collider is stretched by the stand's scale with the model.
  root.addComponent<physics::BoxCollider>(hi - lo);
  GameObject& drawn = gunModel.build(engine, root.transform());
  drawn.transform().setLocalPosition(-middle);
  root.setActive(false);
  return root;
}

GameObject& MenuShowcase::figure(Engine& engine, Transform* parent, const std::string& name,
                                 std::size_t index, const kit::FigureModel& look) {
  const kit::CharacterParams p = figureParams(index, look);
  GameObject& root = engine.createObject(name, parent);
  // The middle of the body a little over where the camera looks, clear of the buttons below;
  // turned to face the player, the gun side on.
  root.transform().setPosition(kStand - glm::vec3(0.f, p.height * 0.5f - kFigureLift, 0.f));
  root.transform().setRotation(glm::angleAxis(glm::radians(130.f), glm::vec3(0.f, 1.f, 0.f)));
  kit::buildFigure(root, p);
  root.addComponent<physics::BoxCollider>(glm::vec3(0.7f, p.height, 0.5f),
                                          glm::vec3(0.f, p.height * 0.5f, 0.f));
  root.setActive(false);
  return root;
}

GameObject& MenuShowcase::heldGun(Engine& engine, GameObject& figure, const std::string& name,
                                  const kit::GunModel& gunModel) {
  const kit::GunParams held;
  GameObject& gun = engine.createObject(name, &figure.transform());
  gun.transform().setLocalPosition(held.holdOffset);
  if (gunModel.empty()) {
    gun.addComponent<Shape>(Shape::Kind::Box, held.size, held.color);
    gun.addComponent<kit::GunHold>(kit::GunModel::boxHands(held.size));
  } else {
    gunModel.build(engine, gun.transform());
  }
  // Shown together: the figure's hands are on this gun whenever it is on the stand.
  kit::CharacterArms::holdStill(figure.transform(), gun.transform());
  gun.setActive(false);
  return gun;
}

}  // namespace cp
