/*
 * Plays one bot mission from scene load to results and reports how it went. play sets the level
 * and loads the mission scene, runs one frame so that the switch happens, then hands a fresh Bot
 * to playCurrent. That loop ticks the bot, makes a frame and looks at the scene again until the
 * mission scene is left, a time limit passes or a callback returns false. The result mixes values
 * copied while the mission ran with counters read from the shared game constants afterwards.
 */
#include "app/BotMission.h"

#include "app/Bot.h"
#include "app/Replay.h"
#include "flow/SceneNames.h"
#include "mission/GamePlay.h"
#include "platform/engine/Engine.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "state/Game.h"

namespace cp::app {

namespace {

// After the end state is set the mission hands over to the results scene two seconds later;
// this much leeway covers the hand-over and its loading.
constexpr double kHandOverSeconds = 30.0;

}  // namespace

BotMission::Result BotMission::play(Game& game, int level, float step, const FrameFn& frame,
                                    BotHands* hands) {
  if (Recorder* recorder = Recorder::of(game)) recorder->direct("enter", level);
  // LevelNo goes in before the frame that switches scenes; playCurrent also reads it back for the
  // result.
  game.constants().LevelNo = level;
  game.engine().loadScene(SceneNames::kGamePlay);
  // The switch happens at the start of the next frame.
  if (frame) {
    frame();
  } else {
    game.engine().step(step);
  }
  Bot bot(game, hands);
  return playCurrent(game, bot, step, nullptr, frame);
}

BotMission::Result BotMission::playCurrent(Game& game, Bot& bot, float step,
                                           const std::function<bool()>& shown,
                                           const FrameFn& frame) {
  Engine& engine = game.engine();
  const GameConstantLocal& state = game.constants();
  Result result;
  result.level = state.LevelNo;
  const double started = engine.unscaledTime();
  double endedAt = -1.0;
  while (true) {
    // A pending load keeps the loop going, so a mission scene that is still loading does not count
    // as one that was left.
    if (engine.activeSceneName() != SceneNames::kGamePlay && !engine.sceneLoadPending()) break;
    // Taken once, on the first pass that sees an end state, so the hand-over allowance runs from
    // there and later passes do not extend it.
    if (endedAt < 0.0 && state.gameState != GameConstantLocal::GameState::none) {
      endedAt = engine.unscaledTime();
    }
    if (endedAt >= 0.0 && engine.unscaledTime() - endedAt > kHandOverSeconds) break;
    if (engine.unscaledTime() - started > kGiveUpSeconds) break;
    // Copied only while the mission is running. Once it has ended these fields keep their last
    // values, even after the scene and its gun are gone.
    if (const GamePlay* gp = GamePlay::current(game); gp && !gp->ended()) {
      result.timeLeft = gp->timeLeft();
      if (const kit::PlayerController* c = gp->controller(); c && c->gun()) {
        result.shots = c->gun()->shotsFired();
        result.shotsOnTarget = c->gun()->shotsOnTarget();
      }
    }
    // The bot acts before the frame is made, as tick() requires, so its input takes effect in that
    // frame.
    bot.tick();
    if (frame) {
      if (!frame()) break;
    } else {
      engine.step(step);
    }
    if (shown && !shown()) break;
  }
  // Judged by the active scene alone: a play stopped by a limit or a callback with the mission
  // scene still up reports false.
  result.finished = engine.activeSceneName() != SceneNames::kGamePlay;
  result.gameState = state.gameState;
  result.killsCount = state.killsCount;
  result.headshotCount = state.headshotCount;
  result.timeAtEnd = state.timeAtEnd;
  result.lifeAtEnd = state.lifeAtEnd;
  result.allyLifeAtEnd = state.allyLifeAtEnd;
  result.simulatedSeconds = engine.unscaledTime() - started;
  return result;
}

nlohmann::json BotMission::json(const Result& r) {
  return {{"mission",
           {{"level", r.level},
            {"gameState", toString(r.gameState)},
            {"killsCount", r.killsCount},
            {"headshotCount", r.headshotCount},
            {"timeAtEnd", r.timeAtEnd},
            {"lifeAtEnd", r.lifeAtEnd},
            {"allyLifeAtEnd", r.allyLifeAtEnd}}}};
}

}  // namespace cp::app
