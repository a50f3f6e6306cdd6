#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/LevelMap.h"
#include "app/LevelsReport.h"
#include "app/Runner.h"
#include "menus/Catalogue.h"
#include "mission/LevelCatalogue.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp {
namespace {

// The report's two series, each played once for every case that reads it. They are separate
// tests so that ctest runs them side by side: under the sanitizers each takes minutes.
std::vector<nlohmann::json> play(app::ReportSeries series, std::pair<int, int> levels) {
  app::RunOptions options;
  options.levels = levels;
  std::ostringstream out;
  EXPECT_EQ(app::levelsReport(options, out, series), 0);
  std::vector<nlohmann::json> parsed;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) parsed.push_back(nlohmann::json::parse(line));
  return parsed;
}

double fractionUsed(const nlohmann::json& level, const char* side) {
  return level[side]["timeUsed"].get<double>() / level["budget"].get<double>();
}

// One line per level asked for, with its layout and how the series' run went.
void expectOneLinePerLevelWithItsLayout(const std::vector<nlohmann::json>& lines, int first,
                                        const char* side) {
  const char* other = std::string_view(side) == "bot" ? "starterGun" : "bot";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json& l = lines[i];
    SCOPED_TRACE(l.dump());
    const int level = first + static_cast<int>(i);
    EXPECT_EQ(l["level"], level);
    EXPECT_EQ(l["kind"], std::string(1, "abcdef"[(level - 1) % 6]));
    EXPECT_EQ(l["covers"].size(), l["waves"].get<std::size_t>());
    EXPECT_GT(l["pathLength"].get<double>(), 0.0);
    EXPECT_FALSE(l.contains(other)) << "only the series asked for is played";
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
  const Catalogue shop = Catalogue::load(GameOptions::defaultContentDir());
  std::string error;
  const std::filesystem::path file = dir.path() / "level08.png";
  ASSERT_TRUE(app::writeLevelMap(*levels, shop, 8, file, error)) << error;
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
  EXPECT_FALSE(app::writeLevelMap(*levels, shop, 8, file / "map.png", error));
  EXPECT_FALSE(error.empty());
}

// Pixels of the map whose colour runs r:g:b as `colour` does: a kind's discs, whatever shade
// brightens them.
int pixelsShaded(const std::filesystem::path& file, glm::vec3 colour) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  if (!pixels) return -1;
  int count = 0;
  for (int i = 0; i < w * h; ++i) {
    const glm::vec3 p(pixels[i * 3], pixels[i * 3 + 1], pixels[i * 3 + 2]);
    const float scale = p.b / colour.b;
    if (p.b > 60.f && glm::all(glm::lessThan(glm::abs(p - colour * scale), glm::vec3(3.f)))) {
      ++count;
    }
  }
  stbi_image_free(pixels);
  return count;
}

// The enemies are drawn in their uniforms' colours, as the missions dress them: give the
// sniper's figure another and his discs change with it (level 28's first wave has one).
TEST(LevelsMap, DrawsEachEnemyInHisFiguresColours) {
  test::TempDir dir;
  const auto levels = LevelCatalogue::load(GameOptions::defaultContentDir());
  Catalogue shop = Catalogue::load(GameOptions::defaultContentDir());
  const glm::vec3 blue(0.1f, 0.3f, 0.6f);
  std::string error;
  ASSERT_TRUE(app::writeLevelMap(*levels, shop, 28, dir.path() / "shipped.png", error)) << error;
  EXPECT_EQ(pixelsShaded(dir.path() / "shipped.png", blue), 0);
  for (kit::FigureModel& figure : shop.figures) {
    if (figure.name == "sniper") figure.sleeve = glm::vec4(blue, 1.f);
  }
  ASSERT_TRUE(app::writeLevelMap(*levels, shop, 28, dir.path() / "blue.png", error)) << error;
  EXPECT_GT(pixelsShaded(dir.path() / "blue.png", blue), 20) << "a disc or more";
}

// The difficulty curve the levels are tuned to, as the bot measures it on its campaign.
TEST(LevelsReport, TheCampaignClearsEveryLevelAndItsCurveRisesAsTheLevelsDo) {
  const std::vector<nlohmann::json> report = play(app::ReportSeries::Campaign, {1, 30});
  ASSERT_EQ(report.size(), 30u);
  expectOneLinePerLevelWithItsLayout(report, 1, "bot");
  // Covers in the order the player reaches them: the first is where level 1's run ends first.
  EXPECT_EQ(report[0]["covers"][0].size(), 3u);
  for (const nlohmann::json& l : report) {
    EXPECT_EQ(l["bot"]["gameState"], "LevelCleared") << "level " << l["level"];
  }
  for (int n = 1; n <= 5; ++n) {
    const nlohmann::json& l = report[static_cast<std::size_t>(n - 1)];
    EXPECT_LE(fractionUsed(l, "bot"), 0.30) << "level " << n << " is quick";
    EXPECT_GE(l["bot"]["life"].get<int>(), 90) << "level " << n << " is gentle";
  }
  double lateFraction = 0.0, lateLife = 0.0;
  for (int n = 25; n <= 30; ++n) {
    const nlohmann::json& l = report[static_cast<std::size_t>(n - 1)];
    lateFraction += fractionUsed(l, "bot") / 6.0;
    lateLife += l["bot"]["life"].get<double>() / 6.0;
  }
  // The fights of the last levels are long and they hurt: the enemies fight from cover, a few
  // up at a time, quick on the trigger. Measured 0.58 of the clock and 46 % of life left
  // (against 0.08 and 100 % on levels 1-5); 0.55-0.61 and 43-57 % over other seeds.
  EXPECT_GE(lateFraction, 0.55) << "the last levels take more than half their clock";
  EXPECT_LE(lateLife, 60.0) << "and wear the player down";

  int timeMissed = 0;
  for (int n = 20; n <= 30; ++n) {
    const nlohmann::json& l = report[static_cast<std::size_t>(n - 1)];
    const std::string kind = l["kind"];
    if (kind != "b" && kind != "e") continue;
    // The results screen's rule for the time objective: the level's figure (the budget less
    // 75 s) still left on the clock at the end.
    const double figure = l["budget"].get<double>() - 75.0;
    const double left = l["budget"].get<double>() - l["bot"]["timeUsed"].get<double>();
    if (left < figure) ++timeMissed;
  }
  EXPECT_GE(timeMissed, 1) << "the clock of a prison or rescue level beats the bot";
}

// The starter gun's series in two halves, so that ctest spreads them over the cores.
TEST(LevelsReport, TheStarterGunPlaysTheFirstLevels) {
  const std::vector<nlohmann::json> report = play(app::ReportSeries::StarterGun, {1, 19});
  ASSERT_EQ(report.size(), 19u);
  expectOneLinePerLevelWithItsLayout(report, 1, "starterGun");
}

TEST(LevelsReport, TheStarterGunDoesNotCarryTheLastLevels) {
  const std::vector<nlohmann::json> report = play(app::ReportSeries::StarterGun, {20, 30});
  ASSERT_EQ(report.size(), 11u);
  expectOneLinePerLevelWithItsLayout(report, 20, "starterGun");
  int starterFails = 0;
  for (const nlohmann::json& l : report) {
    if (l["starterGun"]["gameState"] != "LevelCleared") ++starterFails;
  }
  EXPECT_GE(starterFails, 3) << "the starter gun does not carry the last levels";
}

// Both series of a level are played as they are when each is played on its own: the report
// plays its runs side by side, and no run may lean on another's game.
TEST(LevelsReport, BothSeriesTogetherGiveTheLinesOfEachAlone) {
  const std::vector<nlohmann::json> both = play(app::ReportSeries::Both, {3, 4});
  const std::vector<nlohmann::json> campaign = play(app::ReportSeries::Campaign, {3, 4});
  const std::vector<nlohmann::json> starter = play(app::ReportSeries::StarterGun, {4, 4});
  ASSERT_EQ(both.size(), 2u);
  ASSERT_EQ(campaign.size(), 2u);
  ASSERT_EQ(starter.size(), 1u);
  for (std::size_t i = 0; i < both.size(); ++i) {
    EXPECT_EQ(both[i]["bot"], campaign[i]["bot"]) << "level " << both[i]["level"];
  }
  EXPECT_EQ(both[1]["starterGun"], starter[0]["starterGun"]);
}

}  // namespace
}  // namespace cp
