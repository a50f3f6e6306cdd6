#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/LevelMap.h"
#include "app/LevelsReport.h"
#include "app/Runner.h"
#include "mission/LevelCatalogue.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp {
namespace {

// The whole report is one campaign and one starter-gun series: played once for every case.
const std::vector<nlohmann::json>& report() {
  static const std::vector<nlohmann::json> lines = [] {
    app::RunOptions options;
    std::ostringstream out;
    EXPECT_EQ(app::levelsReport(options, out), 0);
    std::vector<nlohmann::json> parsed;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) parsed.push_back(nlohmann::json::parse(line));
    return parsed;
  }();
  return lines;
}

double fractionUsed(const nlohmann::json& level, const char* side) {
  return level[side]["timeUsed"].get<double>() / level["budget"].get<double>();
}

// Both checks of the whole report run in one test: the report plays every level twice, which
// is the longest thing the tests do (minutes under the sanitizers), so it is played once.
void expectOneLinePerLevelWithItsLayoutAndBothRuns() {
  ASSERT_EQ(report().size(), 30u);
  for (std::size_t i = 0; i < report().size(); ++i) {
    const nlohmann::json& l = report()[i];
    SCOPED_TRACE(l.dump());
    EXPECT_EQ(l["level"], static_cast<int>(i) + 1);
    EXPECT_EQ(l["kind"], std::string(1, "abcdef"[i % 6]));
    EXPECT_EQ(l["covers"].size(), l["waves"].get<std::size_t>());
    EXPECT_GT(l["pathLength"].get<double>(), 0.0);
    for (const char* side : {"bot", "starterGun"}) {
      const nlohmann::json& run = l[side];
      EXPECT_GE(run["hitRate"].get<double>(), 0.0);
      EXPECT_LE(run["hitRate"].get<double>(), 1.0);
      EXPECT_GT(run["shots"].get<int>(), 0);
      EXPECT_LE(run["timeUsed"].get<double>(), l["budget"].get<double>() + 0.1);
      if (run["gameState"] == "LevelCleared") {
        EXPECT_GE(run["stars"].get<int>(), 1);
      } else {
        EXPECT_EQ(run["stars"], 0);
      }
    }
  }
  // Covers in the order the player reaches them: the first is where level 1's run ends first.
  EXPECT_EQ(report()[0]["covers"][0].size(), 3u);
}

TEST(LevelsReport, PlaysOnThrowawaySavesAndLimitsItselfToTheLevelsAsked) {
  test::TempDir dir;
  app::RunOptions options;
  options.dataDir = dir.path().string();
  options.levels = std::make_pair(2, 3);
  std::ostringstream out;
  ASSERT_EQ(app::levelsReport(options, out), 0);
  std::istringstream in(out.str());
  std::vector<int> levels;
  for (std::string line; std::getline(in, line);)
    levels.push_back(nlohmann::json::parse(line)["level"]);
  EXPECT_EQ(levels, (std::vector<int>{2, 3}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the save in --data-dir is left alone";
  options.levels = std::make_pair(29, 31);
  EXPECT_EQ(app::levelsReport(options, out), 2);
}

// The map is a PNG as wide as the arena at its scale and as long as the ground the level uses.
TEST(LevelsMap, WritesTheLevelFromAboveAsAPng) {
  test::TempDir dir;
  const auto levels = LevelCatalogue::load(GameOptions::defaultContentDir());
  std::string error;
  const std::filesystem::path file = dir.path() / "level08.png";
  ASSERT_TRUE(app::writeLevelMap(*levels, 8, file, error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  ASSERT_TRUE(in);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(head.data()) + 1, 3), "PNG");
  const auto be32 = [&](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  EXPECT_GT(be32(16), 400) << "the prison yard is some 88 m wide";
  EXPECT_GT(be32(20), be32(16)) << "and longer than wide";
  // Under a file, where no folder can be made.
  EXPECT_FALSE(app::writeLevelMap(*levels, 8, file / "map.png", error));
  EXPECT_FALSE(error.empty());
}

// The difficulty curve the levels are tuned to, as the bot measures it.
void expectTheCurveRisesAsTheLevelsDo() {
  ASSERT_EQ(report().size(), 30u);
  for (const nlohmann::json& l : report()) {
    EXPECT_EQ(l["bot"]["gameState"], "LevelCleared") << "level " << l["level"];
  }
  for (int n = 1; n <= 5; ++n) {
    const nlohmann::json& l = report()[static_cast<std::size_t>(n - 1)];
    EXPECT_LE(fractionUsed(l, "bot"), 0.30) << "level " << n << " is quick";
    EXPECT_GE(l["bot"]["life"].get<int>(), 90) << "level " << n << " is gentle";
  }
  double lateFraction = 0.0, lateLife = 0.0;
  for (int n = 25; n <= 30; ++n) {
    const nlohmann::json& l = report()[static_cast<std::size_t>(n - 1)];
    lateFraction += fractionUsed(l, "bot") / 6.0;
    lateLife += l["bot"]["life"].get<double>() / 6.0;
  }
  // The fights of the last levels are long and they hurt: the enemies fight from cover, a few
  // up at a time, quick on the trigger. Measured 0.58 of the clock and 46 % of life left
  // (against 0.08 and 100 % on levels 1-5); 0.55-0.61 and 43-57 % over other seeds.
  EXPECT_GE(lateFraction, 0.55) << "the last levels take more than half their clock";
  EXPECT_LE(lateLife, 60.0) << "and wear the player down";

  int starterFails = 0;
  int timeMissed = 0;
  for (int n = 20; n <= 30; ++n) {
    const nlohmann::json& l = report()[static_cast<std::size_t>(n - 1)];
    if (l["starterGun"]["gameState"] != "LevelCleared") ++starterFails;
    const std::string kind = l["kind"];
    if (kind != "b" && kind != "e") continue;
    // The results screen's rule for the time objective: the level's figure (the budget less
    // 75 s) still left on the clock at the end.
    const double figure = l["budget"].get<double>() - 75.0;
    const double left = l["budget"].get<double>() - l["bot"]["timeUsed"].get<double>();
    if (left < figure) ++timeMissed;
  }
  EXPECT_GE(starterFails, 3) << "the starter gun does not carry the last levels";
  EXPECT_GE(timeMissed, 1) << "the clock of a prison or rescue level beats the bot";
}

TEST(LevelsReport, OneLinePerLevelWithItsLayoutAndBothRunsAndTheCurveRisesAsTheLevelsDo) {
  {
    SCOPED_TRACE("one line per level");
    expectOneLinePerLevelWithItsLayoutAndBothRuns();
  }
  SCOPED_TRACE("the curve");
  expectTheCurveRisesAsTheLevelsDo();
}

}  // namespace
}  // namespace cp
