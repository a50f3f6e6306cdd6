#include "flow/SceneManagerLocal.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// Placeholder until the results screen is built.
void buildGameOverScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  PlaceholderScreen& screen = PlaceholderScreen::create(engine, "Results");
  screen.addLoadButton("Restart", "GameOver2GamePlayAsync", [&game] {
    return SceneManagerLocal::Instance(game).GameOver2GamePlayAsync();
  });
  screen.addLoadButton("SelectGun", "GameOver2ObjectSelectionAsync", [&game] {
    return SceneManagerLocal::Instance(game).GameOver2ObjectSelectionAsync();
  });
  screen.addButton("SelectLevel", "GameOver2LevelSelection",
                   [&game] { SceneManagerLocal::Instance(game).GameOver2LevelSelection(); });
  screen.addButton("MainMenu", "GameOver2MainMenu",
                   [&game] { SceneManagerLocal::Instance(game).GameOver2MainMenu(); });
}

}  // namespace cp
