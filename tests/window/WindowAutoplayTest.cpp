// `--window --autoplay`: the bot plays through the window's own input, its aim, fire, keys and
// clicks (the menus' too) pushed as SDL events, and clears a level of each of the six kinds.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/Runner.h"
#include "app/WindowHands.h"
#include "app/WindowQuestions.h"
#include "mission/LevelCatalogue.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"
#include "window/Frontend.h"

namespace cp::window {
namespace {

constexpr float kStep = 1.f / 60.f;

class WindowAutoplay : public ::testing::TestWithParam<int> {};

TEST_P(WindowAutoplay, TheBotClearsTheLevelThroughTheWindowsInput) {
  const int level = GetParam();
  test::TempDir dir;
  GameOptions go;
  go.dataDir = dir.path();
  go.contentDir = app::contentDirectory();
  Game game(go);
  app::prepareGame(game);
  // Open up to the level on a fresh save (its consent panel still to answer), so the bot gets
  // there through the menus: every button on the way is clicked where it is drawn.
  game.settings().set(keys::kUnlockLevel, level - 1);
  game.settings().set(keys::kCurrentCash, 3000);

  std::string error;
  FrontendOptions options;
  options.size = glm::ivec2(480, 270);  // small, so the frames are cheap to draw
  auto frontend = Frontend::open(game.engine(), game.settings(), game.log(), options, error);
  ASSERT_NE(frontend, nullptr) << error;
  app::WindowQuestions questions(game);
  frontend->setQuestions(&questions);
  game.engine().step(kStep);

  const app::WindowHands::Frame frame = [&] {
    const bool open = frontend->handleEvents();
    game.engine().step(kStep);
    frontend->present();
    return open;
  };
  app::WindowHands hands(*frontend, frame);
  app::RunOptions run;
  run.step = kStep;
  run.levels = std::make_pair(level, level);
  const int code = app::playLevels(game, run, {frame, &hands, hands.pilotHands()});

  const LevelTable& table = LevelCatalogue::of(game).table();
  ASSERT_NE(table.row(level), nullptr);
  SCOPED_TRACE("level " + std::to_string(level) + ", kind " +
               std::string(1, table.row(level)->kind));
  EXPECT_EQ(code, 0) << "the level was not cleared";
  EXPECT_EQ(game.constants().gameState, GameConstantLocal::GameState::LevelCleared);
  EXPECT_EQ(game.settings().get(keys::kUnlockLevel), level);
  // Everything went in through the window: the menus' clicks and the trigger as mouse buttons,
  // the aim as mouse motion, the briefing's confirm as its key.
  EXPECT_GT(hands.events(SDL_MOUSEBUTTONDOWN), 8);
  // Every press let go, but for a trigger still held when the last shot ended the mission.
  EXPECT_LE(hands.events(SDL_MOUSEBUTTONDOWN) - hands.events(SDL_MOUSEBUTTONUP), 1);
  EXPECT_GE(hands.events(SDL_MOUSEBUTTONDOWN), hands.events(SDL_MOUSEBUTTONUP));
  EXPECT_GT(hands.events(SDL_MOUSEMOTION), 10);
  EXPECT_GT(hands.events(SDL_KEYDOWN), 0);
}

// Levels 1 to 6 are one of each kind, a to f.
INSTANTIATE_TEST_SUITE_P(OneOfEachKind, WindowAutoplay, ::testing::Range(1, 7));

}  // namespace
}  // namespace cp::window
