#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/PolicyPanel.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// Placeholder until the main menu is built: play, store and the consent panel.
void buildMainMenuScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  PlaceholderScreen& screen = PlaceholderScreen::create(engine, "Main Menu");
  screen.addButton("Play", "MainMenu2LevelSelection",
                   [&game] { SceneManagerLocal::Instance(game).MainMenu2LevelSelection(); });
  screen.addButton("Store", "OnClickStore", [&game] { StoreVisit::enter(game); });
  PolicyPanel::create(engine, screen.transform());
}

}  // namespace cp
