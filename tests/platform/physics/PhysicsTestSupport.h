/*
 * Creates an object in the given engine, places it and gives it one box or sphere collider, so
 * that a physics test can set up its scene in one line per object.
 */
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace cp::test {

// size is the full edge length, not half of it: a box at z = 8 with size 2 has its near face at z
// = 7.
inline GameObject& boxAt(Engine& engine, glm::vec3 position, glm::vec3 size,
                         const std::string& name = "box") {
  GameObject& go = engine.createObject(name);
  go.transform().setPosition(position);
  go.addComponent<physics::BoxCollider>(size);
  return go;
}

inline GameObject& sphereAt(Engine& engine, glm::vec3 position, float radius,
                            const std::string& name = "sphere") {
  GameObject& go = engine.createObject(name);
  go.transform().setPosition(position);
  go.addComponent<physics::SphereCollider>(radius);
  return go;
}

}  // namespace cp::test
