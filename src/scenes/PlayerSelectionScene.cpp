#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// Placeholder until character selection is built.
void buildPlayerSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  PlaceholderScreen& screen = PlaceholderScreen::create(engine, "Character Selection");
  screen.addLoadButton("Next", "PlayerSelection2GamePlayAsync", [&game] {
    return SceneManagerLocal::Instance(game).PlayerSelection2GamePlayAsync();
  });
  screen.addLoadButton("Back", "PlayerSelection2ObjectSelectionAsync", [&game] {
    return SceneManagerLocal::Instance(game).PlayerSelection2ObjectSelectionAsync();
  });
  screen.addButton("Store", "OnClickStore", [&game] { StoreVisit::enter(game); });
}

}  // namespace cp
