/*
 * Checks which fields of a run's state a mission start clears and which survive it, and that
 * services belong to one Game each. The state tests work on a bare struct. The Game test builds
 * two games side by side, each over its own data directory, and counts constructions through a
 * static counter.
 */
#include <gtest/gtest.h>

#include "state/Game.h"
#include "support/TempDir.h"

namespace cp {
namespace {

using GS = GameConstantLocal::GameState;

TEST(GameConstantLocal, StartsWithLevelThirtyAndEverythingElseClear) {
  const GameConstantLocal s;
  EXPECT_EQ(s.LevelNo, 30);
  EXPECT_EQ(s.MaxLevels, 30);
  EXPECT_EQ(s.killsCount + s.headshotCount + s.lastEnemyCount + s.BackFromStoreScene, 0);
  EXPECT_FALSE(s.OnliFireWhenPlayerIsNotMoving);
  EXPECT_EQ(s.CompleterInGivenTimeRequired, 0.f);
  EXPECT_EQ(s.gameState, GS::none);
  // Pins the number as well as the name: an enumerator added or moved ahead of this one fails
  // here.
  EXPECT_EQ(static_cast<int>(GS::CivilianKilled), 5);
}

TEST(GameConstantLocal, MissionStartClearsTheMissionAndKeepsTheRun) {
  GameConstantLocal s;
  // Each field set here gets a value the checks below can tell from a cleared one. LevelNo is 7
  // because a fresh state starts at 30, so a reset that simply restored every default would be
  // caught.
  s.LevelNo = 7;
  s.BackFromStoreScene = 5;
  s.OnliFireWhenPlayerIsNotMoving = true;
  s.killsCount = 9;
  s.headshotCount = 3;
  s.lastEnemyCount = 1;
  s.lifeAtEnd = 80;
  s.allyLifeAtEnd = 60;
  s.timeAtEnd = 42;
  s._playerKilled = s._allyKilled = s._levelCleared = s._timeUP = true;
  s._civilianKilled = s._prisonDoorUnlocked = true;
  s.HeadShotsRequired = 4;
  s.CompleterInGivenTimeRequired = 90.f;
  s.HealthMoreThen50Required = s.BreakPrisonLockRequired = s.AllyHealthMoreThen50Required = true;
  s.gameState = GS::TimesUp;

  s.resetForMissionStart();

  const GameConstantLocal fresh;
  EXPECT_EQ(s.killsCount, 0);
  EXPECT_EQ(s.headshotCount, 0);
  EXPECT_EQ(s.lastEnemyCount, 0);
  EXPECT_EQ(s.lifeAtEnd + s.allyLifeAtEnd + s.timeAtEnd, 0);
  EXPECT_FALSE(s._playerKilled || s._allyKilled || s._levelCleared || s._timeUP ||
               s._civilianKilled || s._prisonDoorUnlocked);
  EXPECT_EQ(s.HeadShotsRequired, 0);
  EXPECT_EQ(s.CompleterInGivenTimeRequired, 0.f);
  EXPECT_FALSE(s.HealthMoreThen50Required || s.BreakPrisonLockRequired ||
               s.AllyHealthMoreThen50Required);
  EXPECT_EQ(s.gameState, GS::none);
  // What a mission start must leave alone.
  EXPECT_EQ(s.LevelNo, 7);
  EXPECT_EQ(s.BackFromStoreScene, 5);
  EXPECT_TRUE(s.OnliFireWhenPlayerIsNotMoving);
  EXPECT_EQ(s.MaxLevels, fresh.MaxLevels);
}

TEST(GameConstantLocal, StateNamesAreTheEnumerators) {
  EXPECT_STREQ(toString(GS::none), "none");
  EXPECT_STREQ(toString(GS::LevelCleared), "LevelCleared");
  EXPECT_STREQ(toString(GS::AllyKilled), "AllyKilled");
}

// A service that records the game it was built for. The count is shared by all instances in the
// process, so a test sets it to zero before relying on it.
struct Counted {
  explicit Counted(Game& g) : game(&g) { ++made; }
  Game* game;
  static inline int made = 0;
};

TEST(Game, ServicesAreOnePerGameAndBehavioursReachTheirGame) {
  // Declared before the games, so the directories are destroyed after them.
  test::TempDir a, b;
  GameOptions oa, ob;
  oa.dataDir = a.path();
  ob.dataDir = b.path();
  Game first(oa), second(ob);
  Counted::made = 0;
  Counted& one = first.service<Counted>();
  EXPECT_EQ(&first.service<Counted>(), &one);
  EXPECT_EQ(one.game, &first);
  EXPECT_NE(&second.service<Counted>(), &one);
  // Three calls made two objects: the repeated call on the first game returned the one it already
  // had.
  EXPECT_EQ(Counted::made, 2);
  // The component hangs in the second game's engine, so a lookup that just returned the first game
  // made would fail here.
  Behaviour& probe = second.engine().createObject("probe").addComponent<Behaviour>();
  EXPECT_EQ(&Game::of(probe), &second);
  EXPECT_EQ(first.settings().file().parent_path(), a.path());
}

}  // namespace
}  // namespace cp
