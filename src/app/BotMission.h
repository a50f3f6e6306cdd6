#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "state/GameConstantLocal.h"

namespace cp {
class Game;
}

namespace cp::app {

class Bot;
class BotHands;

// How a run's frames are made: headless, a step of the engine; in the window, its events, a step
// and a picture. False stops the run (the window was closed).
using FrameFn = std::function<bool()>;

// One mission played by the bot, from the mission scene's load to the results screen.
class BotMission {
 public:
  // Seconds a mission may take before the bot gives up on it: past every level's timer, and
  // real seconds, so a mission left paused cannot hold the run up for ever.
  static constexpr float kGiveUpSeconds = 900.f;

  struct Result {
    int level = 0;
    GameConstantLocal::GameState gameState = GameConstantLocal::GameState::none;
    int killsCount = 0;
    int headshotCount = 0;
    int timeAtEnd = 0;
    int lifeAtEnd = 0;
    int allyLifeAtEnd = 0;
    double simulatedSeconds = 0.0;  // real (unscaled) seconds the mission took
    bool finished = false;          // the results screen came up
    // Seen on the mission's HUD as it went: the timer when it last ran, and the player's gun.
    float timeLeft = 0.f;
    int shots = 0;
    int shotsOnTarget = 0;
  };

  // Loads the mission scene for `level` directly (LevelNo, then "GamePlay") and plays it, with
  // `frame` making the frames (an engine step when empty) and the bot's `hands` (its own when
  // null).
  static Result play(Game& game, int level, float step, const FrameFn& frame = nullptr,
                     BotHands* hands = nullptr);
  // Plays the mission scene that is up (or loading) until its results screen is. `shown`, when
  // set, runs after every frame (a window shows it there); its false stops the play. `frame`,
  // when set, makes each frame in place of an engine step.
  static Result playCurrent(Game& game, Bot& bot, float step,
                            const std::function<bool()>& shown = nullptr,
                            const FrameFn& frame = nullptr);

  static nlohmann::json json(const Result& result);
};

}  // namespace cp::app
