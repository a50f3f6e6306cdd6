#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "MissionTestFixture.h"
#include "mission/AllyAutoMovement.h"
#include "mission/LevelCatalogue.h"
#include "mission/MissionEnemyAI.h"
#include "platform/kit/CharacterMotor.h"

namespace cp {
namespace {

float flatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

struct Ally {
  GameObject* body = nullptr;
  AllyAutoMovement* walk = nullptr;
  MissionEnemyAI* ai = nullptr;
  kit::CharacterMotor* motor = nullptr;
};

Ally allyOf(test::MissionGame& m, int level) {
  char name[16];
  std::snprintf(name, sizeof name, "Ally_%02d_0", level);
  Ally a;
  a.body = m.engine().find(name);
  if (a.body) {
    a.walk = a.body->getComponent<AllyAutoMovement>();
    a.ai = a.body->getComponent<MissionEnemyAI>();
    a.motor = a.body->getComponent<kit::CharacterMotor>();
  }
  return a;
}

// On the overwatch levels the partner moves up the street with the waves: each cleared wave
// sends him, along the mesh, to his spot for the next one, where he takes cover; he holds his
// fire while he runs and opens up once he is down behind it.
TEST(AllyAdvance, ThePartnerRunsToHisSpotForEachWaveAndHoldsFireOnTheWay) {
  for (const int level : {9, 27}) {
    SCOPED_TRACE("level " + std::to_string(level));
    test::MissionGame m;
    m.settings().setInt("UnlockLevel", 29);
    m.start(level);
    const LevelFile& data = LevelCatalogue::of(m.game()).level(level);
    ASSERT_GE(data.ally.route.size(), 3u);
    Ally ally = allyOf(m, level);
    ASSERT_TRUE(ally.body && ally.walk && ally.ai && ally.motor);
    // Nobody falls to the enemies' fire here: the test is about where he goes.
    for (GameObject* a : {ally.body, m.gamePlay().player.get()}) {
      auto& h = test::MissionGame::health(*a);
      h.maxHealth = h.health = 1e7f;
    }
    const glm::vec3 origin = ally.body->transform().position() - data.ally.pose.position;
    m.seconds(6.f);
    EXPECT_LT(
        flatDistance(ally.body->transform().position() - origin, data.ally.route[0].pose.position),
        0.3f)
        << "in his first spot for wave 0";

    for (std::size_t k = 1; k < data.ally.route.size(); ++k) {
      SCOPED_TRACE("wave " + std::to_string(k));
      const glm::vec3 spot = origin + data.ally.route[k].pose.position;
      const glm::vec3 before = ally.body->transform().position();
      m.killWave(static_cast<int>(k) - 1);
      // The wave leaves its step two seconds after the last death; then he sets off.
      m.seconds(2.2f);
      ASSERT_EQ(ally.walk->spot(), static_cast<int>(k));
      int shotsOnTheRun = 0;
      int framesFiring = 0;
      bool ran = false;
      for (int frame = 0; frame < 60 * 30; ++frame) {
        const int shots = ally.ai->shotsFired();
        m.frames(1);
        if (ally.walk->isMoving()) {
          ran = true;
          framesFiring += !ally.ai->holdFire;
          shotsOnTheRun += ally.ai->shotsFired() - shots;
        } else if (ran) {
          break;
        }
      }
      EXPECT_TRUE(ran) << "he ran from " << before.z << " to " << spot.z;
      EXPECT_EQ(framesFiring, 0) << "his gate is shut while he runs";
      EXPECT_EQ(shotsOnTheRun, 0) << "no shot on the run";
      EXPECT_LT(flatDistance(ally.body->transform().position(), spot), 0.3f);
      m.seconds(1.f);
      EXPECT_TRUE(ally.motor->inCover()) << "down behind the spot's cover";
      EXPECT_FALSE(ally.ai->holdFire) << "and fighting again";
    }
  }
}

// Where the level gives him no route (the sniper test), he holds his spot through the mission.
TEST(AllyAdvance, WithoutARouteThePartnerHoldsHisSpot) {
  test::MissionGame m;
  m.settings().setInt("UnlockLevel", 29);
  m.start(6);
  Ally ally = allyOf(m, 6);
  ASSERT_NE(ally.body, nullptr);
  EXPECT_EQ(ally.walk, nullptr);
  auto& h = test::MissionGame::health(*ally.body);
  h.maxHealth = h.health = 1e7f;
  const glm::vec3 start = ally.body->transform().position();
  m.killWave(0);
  m.seconds(8.f);
  EXPECT_LT(flatDistance(ally.body->transform().position(), start), 0.3f);
}

}  // namespace
}  // namespace cp
