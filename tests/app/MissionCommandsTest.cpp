#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScript.h"

namespace cp::app {
namespace {

// Level 1 of the real mission scene, driven through the script commands a tester would type.
struct MissionScript : ::testing::Test, test::GameScript {
  MissionScript()
      : GameScript([](Game& g) {
          g.constants().LevelNo = 1;
          g.engine().loadScene("GamePlay");
        }) {}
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
