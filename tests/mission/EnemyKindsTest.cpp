#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "MissionTestFixture.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelTable.h"
#include "mission/RusherMovement.h"
#include "mission/SniperAim.h"
#include "platform/data/DataDocument.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CoverPeek.h"
#include "platform/kit/EnemyAI.h"

namespace cp {
namespace {

// Level 28's first wave holds a sniper and a rusher (see data/levels/level28.json).
GameObject* firstWith(test::MissionGame& m, bool (*has)(GameObject&)) {
  for (GameObject* e : m.wave(0)) {
    if (has(*e)) return e;
  }
  return nullptr;
}

TEST(EnemyKinds, TheRusherRunsInOnceThePlayerHasSettled) {
  test::MissionGame m;
  m.start(28);
  GameObject* rusher =
      firstWith(m, [](GameObject& e) { return e.getComponent<RusherMovement>() != nullptr; });
  ASSERT_NE(rusher, nullptr);
  m.gamePlay().playerHealth()->maxHealth = m.gamePlay().playerHealth()->health = 1e7f;
  const glm::vec3 from = rusher->transform().position();
  auto& run = *rusher->getComponent<RusherMovement>();
  GameObject* spot = m.engine().find(rusher->name() + "_RushTo");
  ASSERT_NE(spot, nullptr);
  const glm::vec3 goal = spot->transform().position();
  m.seconds(1.f);
  EXPECT_FALSE(run.sent()) << "he waits while the player is still running to cover";
  m.seconds(14.f);
  ASSERT_TRUE(run.sent());
  const glm::vec3 now = rusher->transform().position();
  EXPECT_LT(glm::length(now - goal), 1.f) << "at his spot, closer in";
  EXPECT_GT(glm::length(from - goal), 5.f);
}

TEST(EnemyKinds, TheSniperShowsHisAimBeforeEachShot) {
  test::MissionGame m;
  m.start(28);
  GameObject* sniper =
      firstWith(m, [](GameObject& e) { return e.getComponent<SniperAim>() != nullptr; });
  ASSERT_NE(sniper, nullptr);
  m.gamePlay().playerHealth()->maxHealth = m.gamePlay().playerHealth()->health = 1e7f;
  auto& aim = *sniper->getComponent<SniperAim>();
  auto& ai = *sniper->getComponent<kit::EnemyAI>();
  const Shape& line = *aim.laser->getComponent<Shape>();
  EXPECT_EQ(line.size, glm::vec3(0.f)) << "nothing shows while the player runs";
  int shown = 0, hidden = 0, shotsSeen = 0;
  bool wasVisible = false;
  for (int f = 0; f < 60 * 20; ++f) {
    const int before = ai.shotsFired();
    m.frames(1);
    const bool visible = line.size.z > 0.f;
    (visible ? shown : hidden)++;
    if (ai.shotsFired() > before) {
      ++shotsSeen;
      EXPECT_TRUE(wasVisible) << "each shot comes after the aim has shown";
    }
    wasVisible = visible;
  }
  EXPECT_GT(shotsSeen, 0);
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, shown) << "shown only in the moments before a shot";
}

// How each kind fights whatever the level is the level table's: change the kinds' entries and
// a mission's soldiers change with them.
TEST(EnemyKinds, FightAsTheLevelTableSays) {
  test::TempDir content;
  std::filesystem::copy(test::missionContentDir(), content.path(),
                        std::filesystem::copy_options::recursive);
  const auto file = content.path() / LevelTable::kFile;
  nlohmann::json table = nlohmann::json::parse(DataDocument::readFile(file));
  table["enemyKinds"][1]["accuracyAtRange"] = 0.5;  // the sniper
  table["enemyKinds"][2]["reactionTime"] = 3.5;     // the rusher, who has no aim time of a level
  table["body"]["duckKeeps"] = 0.7;
  std::ofstream(file) << table.dump(2);

  test::MissionGame m(content.path());
  m.load(28);
  const LevelFile& level = LevelCatalogue::of(m.game()).level(28);
  GameObject* sniper =
      firstWith(m, [](GameObject& e) { return e.getComponent<SniperAim>() != nullptr; });
  GameObject* rusher =
      firstWith(m, [](GameObject& e) { return e.getComponent<RusherMovement>() != nullptr; });
  ASSERT_NE(sniper, nullptr);
  ASSERT_NE(rusher, nullptr);
  const float sniperAccuracy = level.stats(LevelFile::EnemyKind::sniper).accuracy;
  EXPECT_FLOAT_EQ(sniper->getComponent<kit::EnemyAI>()->accuracyAtRange, sniperAccuracy * 0.5f);
  EXPECT_FLOAT_EQ(rusher->getComponent<kit::EnemyAI>()->reactionTime, 3.5f);
  int ducking = 0;
  for (GameObject* e : m.wave(0)) {
    if (!e->getComponent<kit::CoverPeek>()) continue;
    ++ducking;
    EXPECT_FLOAT_EQ(e->getComponent<kit::CharacterMotor>()->duckKeeps, 0.7f) << e->name();
  }
  EXPECT_GT(ducking, 0);
}

}  // namespace
}  // namespace cp
