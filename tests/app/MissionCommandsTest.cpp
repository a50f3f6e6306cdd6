/*
 * Plays the real game through short command scripts and checks the JSON lines they print, their
 * exit codes and their error text. The fixture starts straight in level 1, while the store test
 * starts a game of its own and reaches the mission by command. A script goes to run, which gives 0
 * or 1, and the printed objects are then read back in print order. The mission stays held until
 * its objective panel is clicked away, so scripts that play it click that button first and let two
 * frames pass.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScript.h"
#include "mission/GamePlay.h"

namespace cp::app {
namespace {

// Level 1 of the real mission scene, driven through the script commands a tester would type.
struct MissionScript : ::testing::Test, test::GameScript {
  MissionScript()
      : GameScript([](Game& g) {
          // Set before the load, so that the scene comes up as level 1 and not as whatever number
          // the constants held.
          g.constants().LevelNo = 1;
          g.engine().loadScene("GamePlay");
        }) {}
};

TEST_F(MissionScript, PrintMissionFollowsTheBriefingAndTheFirstStep) {
  // The three prints catch the mission held by its panel, two frames after the click, and after
  // the damage, so j[0], j[1] and j[2] are those moments in turn.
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
  // The later check asks for less health than this, not for exactly 25 less, so it does not fix
  // how damage is scaled.
  const float before = j[1]["mission"]["playerHealth"].get<float>();
  EXPECT_GT(before, 25.f);
  EXPECT_LT(j[2]["mission"]["playerHealth"].get<float>(), before);
}

TEST_F(MissionScript, KillCountsThroughTheDamageRules) {
  // One kill names the head and one does not, so two kills must give a headshot count of one.
  ASSERT_EQ(run("click OnClickObjectivePanelOk\nframes 2\nkill Enemy_01_0_0 head\n"
                "kill Enemy_01_0_1\nframes 2\nprint state\n"),
            0)
      << err.str();
  const auto s = lines().at(0)["state"];
  EXPECT_EQ(s["killsCount"], 2);
  EXPECT_EQ(s["headshotCount"], 1);
}

// A quoted name may hold spaces, and an object prints what its components show: the warning the
// timer gives at 30 seconds is its red colour, its running animation and its playing sound.
TEST_F(MissionScript, PrintObjectShowsWhatItsComponentsShow) {
  ASSERT_EQ(run("click OnClickObjectivePanelOk\nframes 2\nprint object \"Main Camera\"\n"
                "print object TimeText  # the timer\n"),
            0)
      << err.str();
  auto j = lines();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["object"]["path"], "Main Camera");
  const auto& camera = j[0]["object"]["components"];
  ASSERT_EQ(camera.size(), 1u) << camera;
  EXPECT_EQ(camera[0]["kind"], "camera");
  EXPECT_GT(camera[0]["fieldOfView"].get<float>(), 0.f);

  // Returns a copy of the first component of that kind, or a null value when there is none.
  auto find = [](const nlohmann::json& components, const char* kind) {
    for (const auto& c : components) {
      if (c["kind"] == kind) return c;
    }
    return nlohmann::json();
  };
  auto calm = j[1]["object"]["components"];
  EXPECT_EQ(find(calm, "text")["color"], nlohmann::json({1, 1, 1, 1})) << calm;
  EXPECT_EQ(find(calm, "animator")["enabled"], false) << calm;
  EXPECT_EQ(find(calm, "audioSource")["playing"], false) << calm;

  // The frames that follow need to use up only 0.2 seconds for the timer to cross 30.
  GamePlay::current(*game)->setTimeLeft(30.2f);
  ASSERT_EQ(run("frames 30\nprint object TimeText\n"), 0) << err.str();
  auto warned = lines().at(0)["object"]["components"];
  EXPECT_EQ(find(warned, "text")["color"], nlohmann::json({1, 0, 0, 1})) << warned;
  EXPECT_EQ(find(warned, "animator")["enabled"], true) << warned;
  const auto sound = find(warned, "audioSource");
  EXPECT_EQ(sound["playing"], true) << warned;
  EXPECT_TRUE(sound["clip"].is_string()) << warned;

  EXPECT_EQ(run("print object \"Main Camera\n"), 1);
  EXPECT_NE(err.str().find(":1: a double quote is not closed"), std::string::npos) << err.str();
}

// The store visited from a paused mission runs at time scale 1, so its back button's loading
// screen gets the player back.
TEST(StoreFromMission, TheStoreRunsAtTimeScaleOneAndLeadsBack) {
  test::GameScript script;
  ASSERT_EQ(
      script.run(
          "wait 3.5\nto-mission 1\nclick OnClickObjectivePanelOk\nframes 2\n"
          "pref-int Grenade 0\nclick OnClickGrenade\nprint time\nclick OnClickStore\nframes 2\n"
          "print scene\nprint time\nclick OnClickBack\nwait 3\nprint scene\n"),
      0)
      << script.err.str();
  // The script has four prints but gives five lines; j[0] is not one of the four, so the checks
  // begin at j[1].
  const auto j = script.lines();
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(j[1]["time"]["timeScale"], 0) << "no grenades: the store panel pauses the mission";
  EXPECT_EQ(j[2]["scene"]["name"], "Store");
  EXPECT_EQ(j[3]["time"]["timeScale"], 1);
  EXPECT_EQ(j[4]["scene"]["name"], "GamePlay");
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
