#include "mission/ActivateAllySoldier.h"

#include <string>

#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void ActivateAllySoldier::start() {
  if (AllyManager.empty()) return;
  int index = Game::of(*this).settings().get(keys::kSelectedPlayed);
  if (index < 0 || index >= static_cast<int>(AllyManager.size())) {
    // A stored choice the scene has no ally for: bring in the first rather than nobody.
    log("SelectedPlayed " + std::to_string(index) + " has no ally soldier; using ally 0");
    index = 0;
  }
  chosen_ = index;
  if (GameObject* ally = AllyManager[static_cast<std::size_t>(index)].get()) ally->setActive(true);
}

}  // namespace cp
