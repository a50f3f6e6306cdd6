/*
 * Loads thirty levels in turn into one shared game and compares the scene tree with the catalogue
 * data for each. Level n sits at child index n - 1 under separate level, cover, marker and
 * position parents, and step k at child k below that. The mesh held by the loaded level's
 * navigation component then answers the path queries, which reuse one path object. Last, the AI
 * components are checked for whom they target first and, if friendly, for their fighting figures.
 */
#include <gtest/gtest.h>

#include <string>

#include "MissionTestFixture.h"
#include "mission/CivilianAutoMovement.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelNavigation.h"
#include "mission/PrisonDoorHandler.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyAI.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPath.h"

namespace cp {
namespace {

// The built scene holds every level as its data lays it out, and each level's mesh (built when
// the level is played) carries the player from the start to every cover marker and the
// prisoners to their markers.
TEST(LevelScene, EveryLevelIsLaidOutAndWalkableOnItsOwnMesh) {
  test::MissionGame m;
  const LevelCatalogue& catalogue = LevelCatalogue::of(m.game());
  nav::NavPath path;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    m.load(n);
    GamePlay& gp = m.gamePlay();
    const Transform& levels = gp.levelManager->transform();
    const Transform& covers = gp.coverManager->transform();
    const Transform& markers = m.objective().transform();
    // These counts are fatal checks because the children are indexed by n - 1 below; a failure
    // returns from the test, so later levels go unchecked.
    ASSERT_EQ(levels.childCount(), 30);
    ASSERT_EQ(covers.childCount(), 30);
    ASSERT_EQ(markers.childCount(), 30);
    ASSERT_EQ(gp.positionManager->transform().childCount(), 30);
    EXPECT_EQ(gp.playersManager.size(), 4u);
    const LevelFile& data = catalogue.level(n);
    const int steps = static_cast<int>(data.steps.size());
    const GameObject& level = levels.child(n - 1).gameObject();
    EXPECT_EQ(covers.child(n - 1).childCount(), steps);
    EXPECT_EQ(markers.child(n - 1).childCount(), steps);
    for (int k = 0; k < steps; ++k) {
      const GameObject& wave = level.transform().child(k).gameObject();
      EXPECT_EQ(wave.name(), "Wave" + std::to_string(k));
      // Indexing waves by the step number relies on the data holding at least one wave entry per
      // step.
      EXPECT_EQ(wave.transform().childCount(), static_cast<int>(data.waves[k].size()));
      EXPECT_FALSE(wave.activeSelf());
    }
    const auto* navigation = level.getComponent<LevelNavigation>();
    ASSERT_NE(navigation, nullptr);
    ASSERT_NE(navigation->navMesh, nullptr);
    const nav::NavMesh& mesh = *navigation->navMesh;
    // Only the level played has its mesh built; its characters all stand on it.
    const GameObject& other = levels.child(n % 30).gameObject();
    // The index n % 30 picks the next level and wraps at the end: level 1 looks at child 1, level
    // 30 at child 0.
    EXPECT_EQ(other.getComponent<LevelNavigation>()->navMesh, nullptr);
    std::vector<const kit::CharacterMotor*> motors;
    // Passing true takes in inactive objects, which matters because the waves were just found
    // switched off.
    level.getComponentsInChildren(motors, true);
    ASSERT_FALSE(motors.empty());
    for (const kit::CharacterMotor* motor : motors) {
      EXPECT_EQ(motor->navMesh, &mesh) << motor->gameObject().path();
    }
    const glm::vec3 start = gp.positionManager->transform().child(n - 1).position();
    glm::vec3 from = start;
    for (int k = 0; k < steps; ++k) {
      const glm::vec3 to = markers.child(n - 1).child(k).position();
      ASSERT_TRUE(mesh.calculatePath(from, to, path));
      // A query that succeeds may still end short of its goal, so the status is checked as well.
      // Each leg starts at the previous marker, not at the level's start.
      EXPECT_EQ(path.status(), nav::NavPathStatus::PathComplete) << "to marker " << k;
      from = to;
    }
    if (data.hasPrison) {
      auto* handler = level.getComponentInChildren<PrisonDoorHandler>(true);
      ASSERT_NE(handler, nullptr);
      EXPECT_EQ(handler->civilian.size(), data.prison.civilians.size());
      for (const auto& c : handler->civilian) {
        ASSERT_TRUE(mesh.calculatePath(c->transform().position(),
                                       c->_target->transform().position(), path));
        EXPECT_EQ(path.status(), nav::NavPathStatus::PathComplete) << c->gameObject().name();
      }
    }
    // Where the prisoners are at risk some of the final wave go for them first.
    std::vector<const kit::EnemyAI*> ais;
    level.getComponentsInChildren(ais, true);
    int civilianFirst = 0;
    int allyFirst = 0;
    for (const kit::EnemyAI* ai : ais) {
      if (ai->friendly || ai->targets.empty() || !ai->targets[0]) continue;
      const std::string& first = ai->targets[0]->name();
      // Searching backwards from position 0 can match only at the front, making this a prefix test
      // whose result adds 0 or 1.
      civilianFirst += first.rfind("Civilian_", 0) == 0;
      allyFirst += first.rfind("Ally_", 0) == 0;
    }
    // The equality works both ways: a level without prisoners at risk must have no enemy that
    // targets one first.
    EXPECT_EQ(civilianFirst > 0, data.hasPrison && data.prison.civiliansAtRisk);
    EXPECT_EQ(allyFirst > 0, data.hasAlly);
    // The allies fight as their level's data says.
    for (const kit::EnemyAI* ai : ais) {
      if (!ai->friendly) continue;
      EXPECT_EQ(ai->damage, data.ally.damage);
      EXPECT_EQ(ai->accuracy, data.ally.accuracy);
      EXPECT_EQ(ai->accuracyAtRange, data.ally.accuracyAtRange);
      EXPECT_EQ(ai->fireRate, 1.f / data.ally.fireInterval);
      EXPECT_EQ(ai->range, data.ally.sight);
    }
  }
}

}  // namespace
}  // namespace cp
