#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// Placeholder until level selection is built.
void buildLevelSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  PlaceholderScreen& screen = PlaceholderScreen::create(engine, "Level Selection");
  screen.addLoadButton("Next", "LevelSelection2ObjectSelectionAsync", [&game] {
    return SceneManagerLocal::Instance(game).LevelSelection2ObjectSelectionAsync();
  });
  screen.addButton("Back", "LevelSelection2MainMenu",
                   [&game] { SceneManagerLocal::Instance(game).LevelSelection2MainMenu(); });
  screen.addButton("Store", "OnClickStore", [&game] { StoreVisit::enter(game); });
}

}  // namespace cp
