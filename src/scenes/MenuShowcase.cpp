#include "scenes/MenuShowcase.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/physics/BoxCollider.h"

namespace cp {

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

}  // namespace cp
