#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/Bot.h"
#include "app/BotMission.h"
#include "app/Runner.h"
#include "app/ScriptDriver.h"
#include "flow/Platform.h"
#include "mission/GamePlay.h"
#include "monetisation/AdManager.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AdsNetwork.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"

namespace cp::app {
namespace {

constexpr float kStep = 1.f / 60.f;
using GameState = GameConstantLocal::GameState;

// A fresh save and the game's own scenes, as `coverpoint --autoplay` starts.
class FreshSave {
 public:
  FreshSave() {
    GameOptions options;
    options.dataDir = dir_.path();
    options.contentDir = contentDirectory();
    game_ = std::make_unique<Game>(options);
    registerScenes(*game_);
  }
  Game& game() { return *game_; }

 private:
  test::TempDir dir_;
  std::unique_ptr<Game> game_;
};

void expectCleared(const BotMission::Result& r, Game& game) {
  EXPECT_EQ(r.gameState, GameState::LevelCleared) << "level " << r.level;
  EXPECT_TRUE(r.finished) << "the results screen never came up";
  EXPECT_GT(r.killsCount, 0);
  EXPECT_LE(r.headshotCount, r.killsCount);
  EXPECT_GT(r.timeAtEnd, 0);
  EXPECT_GT(r.lifeAtEnd, 0);
  EXPECT_EQ(game.engine().activeSceneName(), "GameOver");
}

TEST(Bot, ClearsLevelOneThroughTheHud) {
  FreshSave save;
  Game& game = save.game();
  game.constants().LevelNo = 1;
  game.engine().loadScene("GamePlay");
  game.engine().step(kStep);
  Bot bot(game);
  const BotMission::Result r = BotMission::playCurrent(game, bot, kStep);
  expectCleared(r, game);
  // Everything went through the controls: the briefing's confirm and the fire button.
  EXPECT_EQ(bot.presses("OnClickObjectivePanelOk"), 1);
  EXPECT_GT(bot.presses("OnFireDown"), 0);
  EXPECT_EQ(bot.presses("OnFireDown"), bot.presses("OnFireUp"));
  EXPECT_EQ(game.settings().getInt("UnlockLevel", 0), 1);

  const auto line = BotMission::json(r);
  EXPECT_EQ(line["mission"]["level"], 1);
  EXPECT_EQ(line["mission"]["gameState"], "LevelCleared");
  EXPECT_EQ(line["mission"]["killsCount"], r.killsCount);
}

// An ad over the mission holds it still: the bot waits for the ad's close button, closes it as
// its viewer, and plays on to the clear.
TEST(Bot, ClosesAnAdOverTheMissionOnceItMayAndThenClearsIt) {
  FreshSave save;
  Game& game = save.game();
  prepareGame(game);  // the intro, where the ad facade starts
  for (int i = 0; i < 90; ++i) game.engine().step(kStep);
  ASSERT_TRUE(AdManager::RewardedAdAvailabilty(game)) << "the ads have loaded";
  game.constants().LevelNo = 1;
  game.engine().loadScene("GamePlay");
  game.engine().step(kStep);
  AdManager::ShowInterstitialAd(game);
  ASSERT_TRUE(AdManager::FullScreenAdShowing(game));

  Bot bot(game);
  const sdk::AdsOptions timing;
  for (int i = 0; i < static_cast<int>(timing.interstitialCloseSeconds / kStep) - 2; ++i) {
    bot.tick();
    game.engine().step(kStep);
  }
  EXPECT_TRUE(AdManager::FullScreenAdShowing(game)) << "closed before its close button showed";
  EXPECT_EQ(bot.presses("OnClickObjectivePanelOk"), 0) << "nothing pressed behind the ad";
  const BotMission::Result r = BotMission::playCurrent(game, bot, kStep);
  expectCleared(r, game);
  // The results screen's interstitial could go up only because the first had been closed.
  EXPECT_EQ(game.service<Platform>().ads().counters().interstitialShows, 2u);
}

TEST(Bot, ClearsLevelsOneToThreeInOneRun) {
  FreshSave save;
  Game& game = save.game();
  for (int level = 1; level <= 3; ++level) {
    const BotMission::Result r = BotMission::play(game, level, kStep);
    EXPECT_EQ(r.level, level);
    expectCleared(r, game);
  }
  EXPECT_EQ(game.settings().getInt("UnlockLevel", 0), 3);
}

TEST(BotCommands, AimPutsTheCrosshairOnTheNamedEnemysHead) {
  FreshSave save;
  Game& game = save.game();
  game.constants().LevelNo = 1;
  game.engine().loadScene("GamePlay");
  std::ostringstream out;
  ScriptContext ctx{game, kStep, out};
  ctx.frames(1);
  const CommandTable& table = commandTable();
  auto run = [&](const std::string& name, const std::vector<std::string>& args) {
    for (const Command& c : table) {
      if (c.name == name) return c.run(ctx, args);
    }
    FAIL() << "no command " << name;
  };
  run("click", {"OnClickObjectivePanelOk"});
  // Let the first run to cover end, then aim at an enemy of the first wave.
  ctx.seconds(8.f);
  ASSERT_EQ(game.settings().get(keys::kSenstivitySlider), 0.f) << "a fresh save: the aim is frozen";
  run("aim", {"Enemy_01_0_0", "head"});
  // The aim goes through the look input, so it first moved the HUD's slider off 0 as a player
  // would.
  EXPECT_EQ(game.settings().get(keys::kSenstivitySlider), Bot::kSensitivity);
  const auto line = nlohmann::json::parse(out.str());
  EXPECT_TRUE(line["aim"]["onTarget"]) << line.dump();
  EXPECT_NE(line["aim"]["underCrosshair"].get<std::string>().find("Enemy_01_0_0"),
            std::string::npos)
      << line.dump();
  EXPECT_THROW(run("aim", {"Enemy_01_0_0", "feet"}), ScriptError);
}

TEST(BotCommands, AutoplayPlaysTheMissionUpToItsEndAndPrintsItsLine) {
  FreshSave save;
  Game& game = save.game();
  game.constants().LevelNo = 2;
  game.engine().loadScene("GamePlay");
  std::ostringstream out;
  ScriptContext ctx{game, kStep, out};
  ctx.frames(1);
  for (const Command& c : commandTable()) {
    if (c.name == "autoplay") c.run(ctx, {});
  }
  const auto line = nlohmann::json::parse(out.str());
  EXPECT_EQ(line["mission"]["level"], 2);
  EXPECT_EQ(line["mission"]["gameState"], "LevelCleared");
  EXPECT_EQ(game.engine().activeSceneName(), "GameOver");
}

// The program itself: one JSON line per mission, in order, with every field, and exit code 0
// when every mission was cleared.
TEST(Autoplay, CommandLinePrintsOneLinePerMission) {
  test::TempDir dir;
  const std::string cmd = std::string(COVERPOINT_BINARY) + " --headless --autoplay --levels 1-2" +
                          " --data-dir " + dir.path().string() + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), static_cast<int>(buf.size()), pipe)) out += buf.data();
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  std::istringstream lines(out);
  int level = 0;
  for (std::string l; std::getline(lines, l);) {
    const auto j = nlohmann::json::parse(l)["mission"];
    EXPECT_EQ(j["level"], ++level);
    EXPECT_EQ(j["gameState"], "LevelCleared");
    for (const char* field :
         {"killsCount", "headshotCount", "timeAtEnd", "lifeAtEnd", "allyLifeAtEnd"}) {
      EXPECT_TRUE(j.contains(field) && j[field].is_number_integer()) << field << " in " << l;
    }
  }
  EXPECT_EQ(level, 2);

  // The missions were reached through the menus: gun selection stored its choice, the results
  // screen paid and kept the stars, and the first-run grant of the main menu was given.
  const std::string prefs =
      std::string(COVERPOINT_BINARY) + " prefs list --data-dir " + dir.path().string();
  FILE* listing = popen(prefs.c_str(), "r");
  ASSERT_NE(listing, nullptr);
  std::string json;
  while (fgets(buf.data(), static_cast<int>(buf.size()), listing)) json += buf.data();
  pclose(listing);
  const auto saved = nlohmann::json::parse(json);
  EXPECT_GE(saved.value("GunSelected", 0), 1);
  EXPECT_EQ(saved.value("PowerUps", 0), 1);
  EXPECT_EQ(saved.value("UnlockLevel", 0), 2);
  EXPECT_GE(saved.value("Stars1", 0), 1);
  EXPECT_GE(saved.value("Stars2", 0), 1);
  EXPECT_GT(saved.value("CurrentCash", 0), 100);
}

}  // namespace
}  // namespace cp::app
