#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "platform/engine/Shape.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// Placeholder until the mission scene is built. It is built in steps, as the real one must be,
// so a load of it reports progress across frames: the ground, the canvas, then the controls.
void buildGamePlayScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  build.step([&engine] {
    GameObject& ground = engine.createObject("Ground");
    ground.addComponent<Shape>(Shape::Kind::Plane, glm::vec3{40.f, 0.f, 40.f},
                              glm::vec4{0.35f, 0.4f, 0.3f, 1.f});
  });
  auto screen = std::make_shared<Ref<PlaceholderScreen>>();
  build.step([&engine, screen] { *screen = PlaceholderScreen::create(engine, "Mission"); });
  build.step([&game, screen] {
    PlaceholderScreen* s = screen->get();
    if (!s) return;
    s->addButton("Finish", "GamePlay2GameOver",
                 [&game] { SceneManagerLocal::Instance(game).GamePlay2GameOver(); });
    s->addLoadButton("Restart", "GamePlay2GamePlayAsync", [&game] {
      return SceneManagerLocal::Instance(game).GamePlay2GamePlayAsync();
    });
    s->addButton("MainMenu", "GamePlay2MainMenu",
                 [&game] { SceneManagerLocal::Instance(game).GamePlay2MainMenu(); });
    s->addButton("Store", "OnClickStore", [&game] { StoreVisit::enter(game); });
  });
}

}  // namespace cp
