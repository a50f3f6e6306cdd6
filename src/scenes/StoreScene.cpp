#include "flow/StoreVisit.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// Placeholder until the currency store is built: only the way back to where the player was.
void buildStoreScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  PlaceholderScreen& screen = PlaceholderScreen::create(engine, "Store");
  screen.addLoadButton("Back", "OnClickBack", [&game] { return StoreVisit::back(game); });
}

}  // namespace cp
