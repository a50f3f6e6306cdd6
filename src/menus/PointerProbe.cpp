#include "menus/PointerProbe.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/Game.h"

namespace cp {

PointerProbe::Hit PointerProbe::probe(Game& game, const GameObject& model) {
  Hit out;
  Engine& engine = game.engine();
  const Camera* camera = engine.mainCamera();
  if (!camera) return out;
  const glm::vec2 pointer = engine.input().touch().pointer();
  out.viewport = camera->screenToViewportPoint(pointer);
  physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine);
  if (!world) return out;
  physics::RaycastHit hit;
  if (!world->raycast(camera->screenPointToRay(pointer), physics::PhysicsWorld::kInfinity, hit)) {
    return out;
  }
  // The hit collider belongs to the model when its object is the model or one of its parts.
  out.onModel = hit.object && hit.object->transform().isChildOf(model.transform());
  return out;
}

}  // namespace cp
