#include "flow/SceneManagerLocal.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

// No mode choice exists yet; the screen only leads back to the main menu.
void buildModeSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  PlaceholderScreen& screen = PlaceholderScreen::create(engine, "Mode Selection");
  screen.addButton("Back", "ModeSelection2MainMenu",
                   [&game] { SceneManagerLocal::Instance(game).ModeSelection2MainMenu(); });
}

}  // namespace cp
