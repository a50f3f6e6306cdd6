#include "flow/StoreVisit.h"

#include <string>

#include "flow/SceneNames.h"
#include "state/Game.h"

namespace cp {

void StoreVisit::enter(Game& game) {
  Engine& engine = game.engine();
  // A store button inside the store (the balance bar is there too) would otherwise make the
  // store its own way back and trap the player in it.
  if (engine.activeSceneIndex() != SceneNames::kStoreIndex) {
    game.constants().BackFromStoreScene = engine.activeSceneIndex();
  }
  engine.loadScene(SceneNames::kStoreIndex);
}

std::shared_ptr<const LoadOperation> StoreVisit::back(Game& game) {
  Engine& engine = game.engine();
  int index = game.constants().BackFromStoreScene;
  if (index < 0 || index >= engine.scenes().count() || index == SceneNames::kStoreIndex) {
    game.log().write("StoreVisit: BackFromStoreScene " + std::to_string(index) +
                     " is no scene to return to; going to the main menu");
    index = SceneNames::kPromotionExitIndex;
    if (auto menu = engine.scenes().indexOf(SceneNames::kMainMenu)) index = *menu;
  }
  return engine.loadSceneAsync(index);
}

}  // namespace cp
