#include <memory>
#include <string>

#include "flow/SceneManagerLocal.h"
#include "menus/Catalogue.h"
#include "mission/LevelCatalogue.h"
#include "platform/engine/Engine.h"
#include "scenes/MenuWidgets.h"
#include "scenes/mission/MissionSceneBuilder.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

namespace {

// A mission whose data cannot be played: say why and offer the way back, rather than crash.
void buildDataFault(Engine& engine, const std::string& why) {
  Game& game = Game::of(engine);
  engine.log().write("Mission data: " + why);
  GameObject& canvas = MenuWidgets::canvas(engine, "Canvas");
  MenuWidgets::text(engine, canvas.transform(), "Fault", why, {0.f, 60.f}, theme::kLabel,
                    {1200.f, 200.f});
  MenuWidgets::button(engine, canvas.transform(), "MainMenu", "Main Menu", {0.f, -120.f})
      .onClick("GamePlay2MainMenu",
               [&game] { SceneManagerLocal::Instance(game).GamePlay2MainMenu(); });
}

}  // namespace

// The frame (controller, HUD, characters) first, then one level per step, then the played
// level's navigation mesh, built on a worker meanwhile.
void buildGamePlayScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const LevelCatalogue* levels = nullptr;
  const Catalogue* shop = nullptr;
  try {
    levels = &LevelCatalogue::of(game);
    shop = &loadCatalogue(game);
  } catch (const std::exception& e) {
    buildDataFault(engine, e.what());
    return;
  }
  auto builder = std::make_shared<MissionSceneBuilder>(engine, *levels, *shop);
  builder->buildFrame();
  for (int n = 1; n <= levels->levelCount(); ++n) {
    build.step([builder, n] { builder->buildLevel(n); });
  }
  build.step([builder] { builder->attachNavMesh(); });
}

}  // namespace cp
