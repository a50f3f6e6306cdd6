#include <gtest/gtest.h>

#include "MissionTestFixture.h"

namespace cp {
namespace {

// Every level, played through the real controls by a steady shot, is won inside its budget
// with every secondary objective met, with the gun a campaign's cash has bought by then (the
// starter gun is not meant to carry the last levels).
class MissionWinnable : public ::testing::TestWithParam<int> {};

int campaignGun(int level) {
  if (level < 3) return 1;
  if (level < 7) return 2;
  if (level < 12) return 3;
  if (level < 17) return 4;
  if (level < 23) return 5;
  if (level < 28) return 6;
  return 7;
}

TEST_P(MissionWinnable, ClearedInTimeWithEveryObjectiveMet) {
  const int level = GetParam();
  test::MissionGame m;
  m.settings().setInt("GunSelected", campaignGun(level));
  m.settings().setInt("MedicsBox", 1);  // the first-run grant
  m.load(level);
  GamePlay& gp = m.gamePlay();
  const float budget = gp.timeLeft();
  gp.OnClickObjectivePanelOk();
  test::Marksman(m).play(budget + 5.f);
  const GameConstantLocal& s = m.state();
  ASSERT_EQ(s.gameState, GameConstantLocal::GameState::LevelCleared);
  EXPECT_GT(gp.timeLeft(), 0.f);
  EXPECT_GE(s.headshotCount, s.HeadShotsRequired);
  if (s.HealthMoreThen50Required) {
    EXPECT_GE(s.lifeAtEnd, 50);
  }
  if (s.AllyHealthMoreThen50Required) {
    EXPECT_GE(s.allyLifeAtEnd, 50);
  }
  if (s.BreakPrisonLockRequired) {
    EXPECT_TRUE(s._prisonDoorUnlocked);
  }
  if (s.CompleterInGivenTimeRequired > 0.f) {
    EXPECT_LE(budget - gp.timeLeft(), s.CompleterInGivenTimeRequired);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MissionWinnable, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace cp
