#include <algorithm>
#include <iostream>

#include "app/BotMission.h"
#include "app/Runner.h"
#include "state/Game.h"

namespace cp::app {

// Plays the levels in order on the current save and prints one line per mission. Without a
// range it plays on from the save's newest open level to the last. The menus are skipped: each
// mission is entered by choosing its level and loading the mission scene.
int runAutoplay(Game& game, const RunOptions& options) {
  const int maxLevels = game.constants().MaxLevels;
  int first = 0, last = 0;
  if (options.levels) {
    first = options.levels->first;
    last = options.levels->second;
  } else {
    first = std::clamp(game.settings().getInt("UnlockLevel", 0) + 1, 1, maxLevels);
    last = maxLevels;
  }
  if (first < 1 || last > maxLevels || first > last) {
    std::cerr << "coverpoint: --levels must lie within 1-" << maxLevels << '\n';
    return 2;
  }
  bool allCleared = true;
  for (int level = first; level <= last; ++level) {
    const BotMission::Result result = BotMission::play(game, level, options.step);
    std::cout << BotMission::json(result).dump() << std::endl;
    allCleared = allCleared && result.gameState == GameConstantLocal::GameState::LevelCleared;
  }
  return allCleared ? 0 : 1;
}

}  // namespace cp::app
