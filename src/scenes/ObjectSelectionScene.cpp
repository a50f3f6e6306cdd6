#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// Placeholder until gun selection is built. Back goes to the scene listed just before this one,
// as the real screen's back button does.
void buildObjectSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  PlaceholderScreen& screen = PlaceholderScreen::create(engine, "Gun Selection");
  screen.addLoadButton("Next", "ObjectSelection2PlayerSelectionAsync", [&game] {
    return SceneManagerLocal::Instance(game).ObjectSelection2PlayerSelectionAsync();
  });
  screen.addButton("Back", "LoadPreviousScene", [&engine] {
    engine.loadScene(engine.activeSceneIndex() - 1);
  });
  screen.addButton("Store", "OnClickStore", [&game] { StoreVisit::enter(game); });
}

}  // namespace cp
