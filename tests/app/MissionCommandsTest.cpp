#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::app {
namespace {

// Level 1 of the real mission scene, driven through the script commands a tester would type.
struct MissionScript : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<Game> game;
  std::ostringstream out, err;
  std::unique_ptr<ScriptContext> ctx;

  void SetUp() override {
    GameOptions o;
    o.dataDir = dir.path();
    game = std::make_unique<Game>(o);
    registerScenes(*game);
    game->constants().LevelNo = 1;
    game->engine().loadScene("GamePlay");
    ctx = std::make_unique<ScriptContext>(ScriptContext{*game, 1.f / 60.f, out});
    ctx->frames(2);
  }
  int run(const std::string& script) {
    out.str("");
    err.str("");
    const auto path = dir.path() / "mission.script";
    std::ofstream(path) << script;
    return runScript(*ctx, path.string(), err);
  }
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> v;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) v.push_back(nlohmann::json::parse(l));
    return v;
  }
};

TEST_F(MissionScript, PrintMissionFollowsTheBriefingAndTheFirstStep) {
  ASSERT_EQ(run("print mission\nclick OnClickObjectivePanelOk\nframes 2\nprint mission\n"
                "damage Player0 25\nprint mission\n"),
            0)
      << err.str();
  const auto j = lines();
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["mission"]["level"], 1);
  EXPECT_EQ(j[0]["mission"]["isEnd"], true) << "the objective panel holds the mission";
  EXPECT_EQ(j[0]["mission"]["ChildCount"], 0);
  EXPECT_EQ(j[1]["mission"]["isEnd"], false);
  EXPECT_EQ(j[1]["mission"]["ChildCount"], 1);
  EXPECT_GE(j[1]["mission"]["steps"].get<int>(), 2);
  EXPECT_GE(j[1]["mission"]["waveAlive"][0].get<int>(), 2);
  const float before = j[1]["mission"]["playerHealth"].get<float>();
  EXPECT_GT(before, 25.f);
  EXPECT_LT(j[2]["mission"]["playerHealth"].get<float>(), before);
}

TEST_F(MissionScript, KillCountsThroughTheDamageRules) {
  ASSERT_EQ(run("click OnClickObjectivePanelOk\nframes 2\nkill Enemy_01_0_0 head\n"
                "kill Enemy_01_0_1\nframes 2\nprint state\n"),
            0)
      << err.str();
  const auto s = lines().at(0)["state"];
  EXPECT_EQ(s["killsCount"], 2);
  EXPECT_EQ(s["headshotCount"], 1);
}

TEST_F(MissionScript, BadMissionCommandsAreErrors) {
  EXPECT_EQ(run("kill Enemy_01_0_0 gently\n"), 1);
  EXPECT_NE(err.str().find("kill: the second word may only be 'head'"), std::string::npos)
      << err.str();
  EXPECT_EQ(run("damage Enemy_01_0_0 -5\n"), 1);
  EXPECT_NE(err.str().find("AMOUNT must not be negative"), std::string::npos) << err.str();
  EXPECT_EQ(run("print mission now\n"), 1);
}

}  // namespace
}  // namespace cp::app
