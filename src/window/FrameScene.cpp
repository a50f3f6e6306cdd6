/*
 * Sorts the scene's active objects by component into the lists the rest of the window reads.
 */
#include "window/FrameScene.h"

#include "platform/engine/Shape.h"
#include "platform/engine/TreeWalk.h"
#include "platform/kit/EnemyMarker.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/Projectile.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace cp::window {

void FrameScene::gather(Engine& engine) {
  // Without clearing, a second gathering would list objects twice and keep pointers to destroyed
  // ones.
  widgets.clear();
  buttons.clear();
  world.clear();
  markers.clear();
  throwers.clear();
  forEachActive(engine, [this](GameObject& go) {
    // The tests are independent, so one object can enter several lists.
    if (go.getComponent<RectTransform>()) widgets.push_back(&go);
    if (auto* b = go.getComponent<Button>()) buttons.push_back(b);
    // One joint test, so an object with both a Shape and a Projectile enters `world` once.
    if (go.getComponent<Shape>() || go.getComponent<kit::Projectile>() ||
        go.getComponent<kit::Grenade>()) {
      world.push_back(&go);
    }
    if (go.getComponent<kit::EnemyMarker>()) markers.push_back(&go);
    if (go.getComponent<kit::PlayerController>()) throwers.push_back(&go);
  });
}

}  // namespace cp::window
