/*
 * Runs the built game program as a separate process on an empty save folder and follows a player
 * through two missions to the start of a third. A script file tells the program what to do, and
 * each script command answers with one line of JSON. The test reads those lines back by position,
 * so the script and the indices used below must change together. Settings printed after each
 * mission are compared with the pay worked out from the mission's own report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "menus/Catalogue.h"
#include "menus/MenuTestSupport.h"
#include "menus/ProgramRun.h"
#include "results/GameOver.h"

namespace cp {
namespace {

// The last argument turns off parse exceptions, so a broken line becomes a discarded value and
// still takes its place in the list. A file that cannot be opened gives an empty list, which the
// line count then catches.
std::vector<nlohmann::json> jsonLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> out;
  for (std::string line; std::getline(in, line);) {
    out.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return out;
}

// A key that was never saved counts as 0. The contains check is needed because a const json object
// must not be indexed with a missing key.
int pref(const nlohmann::json& prefs, const std::string& key) {
  return prefs.contains(key) ? prefs[key].get<int>() : 0;
}

// A fresh save played through the real program: the intro, the main menu, play, level 1, a gun,
// a character, the mission cleared by the bot, the results screen crediting cash and stars, and
// on with next to level 2, whose results lead to level 3.
TEST(Journey, FreshSaveThroughTheMenusAndTheBotsMissions) {
  const std::filesystem::path program = test::coverpointProgram();
  ASSERT_TRUE(std::filesystem::exists(program))
      << program << " is missing: build the coverpoint target with the tests";
  test::TempDir dir;
  const std::filesystem::path script = dir.path() / "journey.txt";
  // The unnamed stream closes at the end of this statement, so the script is fully on disk before
  // the program starts.
  std::ofstream(script) << "to-mission 1\nautoplay\nprint scene\nprint prefs\n"
                           "to-mission 2\nautoplay\nto-mission 3\nprint prefs\n";
  const std::filesystem::path out = dir.path() / "out.jsonl";
  const std::filesystem::path save = dir.path() / "save";
  ASSERT_EQ(test::runProgram({program.string(), "--headless", "--data-dir", save.string(),
                              "--script", script.string()},
                             out, dir.path() / "err.txt"),
            0);

  const std::vector<nlohmann::json> lines = jsonLines(out);
  // Eight commands, eight answers: 0 to 3 are the trip to level 1, its mission, the scene and the
  // settings; 4 and 5 are level 2; 6 is the trip to level 3 and 7 the final settings.
  ASSERT_EQ(lines.size(), 8u);
  const nlohmann::json& first = lines[0]["toMission"];
  EXPECT_TRUE(first["ok"].get<bool>());
  EXPECT_EQ(first["message"],
            "level 1, gun 1, character 0 via Intro > MainMenu > LevelSelection > ObjectSelection "
            "> PlayerSelection > GamePlay");
  const nlohmann::json& m1 = lines[1]["mission"];
  ASSERT_EQ(m1["gameState"], "LevelCleared");
  EXPECT_EQ(lines[2]["scene"]["name"], "GameOver");

  const nlohmann::json& afterOne = lines[3]["prefs"];
  // A kill pays 3 and a headshot 5 on top of the mission's reward, so 10 kills with 2 headshots
  // add 40.
  const int pay1 = GameOver::missionReward(1) + 3 * m1["killsCount"].get<int>() +
                   5 * m1["headshotCount"].get<int>();
  EXPECT_EQ(pref(afterOne, "CurrentCash"), 100 + pay1) << "the starter grant and the tally";
  EXPECT_GE(pref(afterOne, "Stars1"), 1);
  EXPECT_EQ(pref(afterOne, "UnlockLevel"), 1);
  EXPECT_EQ(pref(afterOne, "GunSelected"), 1);
  EXPECT_EQ(pref(afterOne, "PowerUps"), 1);

  const nlohmann::json& second = lines[4]["toMission"];
  EXPECT_TRUE(second["ok"].get<bool>());
  EXPECT_NE(second["message"].get<std::string>().find("via GameOver > ObjectSelection"),
            std::string::npos)
      << "the results screen's next button leads to gun selection: " << second["message"];
  const nlohmann::json& m2 = lines[5]["mission"];
  ASSERT_EQ(m2["gameState"], "LevelCleared");
  EXPECT_TRUE(lines[6]["toMission"]["ok"].get<bool>());

  const nlohmann::json& afterTwo = lines[7]["prefs"];
  const int pay2 = GameOver::missionReward(2) + 3 * m2["killsCount"].get<int>() +
                   5 * m2["headshotCount"].get<int>();
  // The second trip may have bought a gun on the way. Adding up the price of each owned gun that
  // was not free keeps the sum right whether or not one was bought.
  int spent = 0;
  for (const GunDetails& gun : Catalogue::load(test::menuContentDir()).guns) {
    if (!gun.unlocked && pref(afterTwo, gun.gunName) != 0) spent += gun.gunPrice;
  }
  EXPECT_EQ(pref(afterTwo, "CurrentCash"), 100 + pay1 + pay2 - spent);
  EXPECT_GE(pref(afterTwo, "Stars2"), 1) << "kept once the rating prompt was answered";
  EXPECT_EQ(pref(afterTwo, "RateUs"), 3);
  EXPECT_EQ(pref(afterTwo, "UnlockLevel"), 2);
}

}  // namespace
}  // namespace cp
