#include "scenes/Scenes.h"

#include "flow/Platform.h"
#include "flow/SceneNames.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

void registerScenes(Game& game) {
  // The intro scene needs the build settings; a bad file is reported here, before any frame.
  game.service<Platform>().settings();
  SceneList& list = game.engine().scenes();
  // Code addresses scenes by index; a second pass would shift nothing but add nine strays.
  if (list.count() != 0) {
    game.log().write("registerScenes: the scene list is already filled; left as it is");
    return;
  }
  list.add("Intro", buildIntroScene);
  list.add(std::string(SceneNames::kMainMenu), buildMainMenuScene);
  list.add(std::string(SceneNames::kLevelSelection), buildLevelSelectionScene);
  list.add(std::string(SceneNames::kObjectSelection), buildObjectSelectionScene);
  list.add(std::string(SceneNames::kPlayerSelection), buildPlayerSelectionScene);
  list.add(std::string(SceneNames::kGamePlay), buildGamePlayScene);
  list.add(std::string(SceneNames::kGameOver), buildGameOverScene);
  list.add(std::string(SceneNames::kStore), buildStoreScene);
  list.add(std::string(SceneNames::kModeSelection), buildModeSelectionScene);
}

}  // namespace cp
