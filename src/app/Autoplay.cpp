#include <algorithm>
#include <iostream>

#include "app/Bot.h"
#include "app/BotMission.h"
#include "app/Runner.h"
#include "menus/MenuPilot.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp::app {

namespace {
constexpr float kSettleSeconds = 2.f;
}  // namespace

// Plays the levels in order on the current save and prints one line per mission. Without a
// range it plays on from the save's newest open level to the last. Each mission is reached
// through the menus as a player would: level selection, gun selection (buying the best gun
// the cash allows), character selection, and from the results screen on to the next.
int runAutoplay(Game& game, const RunOptions& options) { return playLevels(game, options, {}); }

int playLevels(Game& game, const RunOptions& options, const PlayWay& way) {
  const int maxLevels = game.constants().MaxLevels;
  int first = 0, last = 0;
  if (options.levels) {
    first = options.levels->first;
    last = options.levels->second;
  } else {
    first = std::clamp(game.settings().get(keys::kUnlockLevel) + 1, 1, maxLevels);
    last = maxLevels;
  }
  if (first < 1 || last > maxLevels || first > last) {
    std::cerr << "coverpoint: --levels must lie within 1-" << maxLevels << '\n';
    return 2;
  }
  Engine& engine = game.engine();
  const auto frame = [&] {
    if (way.frame) return way.frame();
    engine.step(options.step);
    return true;
  };
  bool open = true;  // the window, where there is one
  MenuPilot pilot(game, [&](int frames) {
    for (int i = 0; i < frames && open; ++i) open = frame();
  });
  pilot.setHands(way.pilot);
  bool allCleared = true;
  for (int level = first; level <= last; ++level) {
    BotMission::Result result;
    const int open = game.settings().get(keys::kUnlockLevel) + 1;
    if (level <= open) {
      const MenuPilot::Result route = pilot.toMission(level);
      if (!route) {
        std::cerr << "coverpoint: level " << level
                  << ": the menus did not lead to it: " << route.message << '\n';
        return 1;
      }
      Bot bot(game, way.hands);
      result = BotMission::playCurrent(game, bot, options.step, nullptr, way.frame);
    } else {
      // A level this save has not opened yet cannot be chosen in level selection; the bot
      // still plays it, entering the mission directly, so a lost level does not end a run.
      std::cerr << "coverpoint: level " << level << " is not open on this save (open: 1-" << open
                << "); entering the mission directly\n";
      result = BotMission::play(game, level, options.step, way.frame, way.hands);
    }
    std::cout << BotMission::json(result).dump() << std::endl;
    allCleared = allCleared && result.gameState == GameConstantLocal::GameState::LevelCleared;
    if (!open) return 1;  // the window was closed under the bot
  }
  // Leave the last results screen as a player would: answer a rating prompt "later" (the
  // stars of a clear wait for it) and let the stars be counted before the run ends.
  if (pilot.click("onClickRateUsLater")) frame();
  for (int i = 0; i < static_cast<int>(kSettleSeconds / options.step) && open; ++i) open = frame();
  return allCleared ? 0 : 1;
}

}  // namespace cp::app
