#include <gtest/gtest.h>

#include <algorithm>

#include "MissionTestFixture.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "support/CountingAllocator.h"

namespace cp {
namespace {

// Frames of a fight in cover: the wave fires at the player and hits, the player's bar and the
// HUD texts are rewritten, the timer runs, the progression checks its wave, the billboards
// turn. None of it may allocate.
TEST(MissionAllocation, AFightFrameInCoverAllocatesNothing) {
  test::MissionGame m;
  m.start(28);
  GamePlay& gp = m.gamePlay();
  kit::Health& player = *gp.playerHealth();
  // Enough health to take every hit of the measured stretch without the revival offer.
  player.maxHealth = player.health = 1e7f;
  m.seconds(8.f);
  ASSERT_FALSE(gp.motor()->isMoving()) << "in cover, the fight on";
  int shots = 0;
  for (GameObject* e : m.wave(0)) shots -= e->getComponent<kit::EnemyAI>()->shotsFired();
  const float healthBefore = player.health;
  std::size_t worst = 0;
  for (int i = 0; i < 300; ++i) {
    test::AllocationCounter counter;
    m.frames(1);
    worst = std::max(worst, counter.count());
  }
  for (GameObject* e : m.wave(0)) shots += e->getComponent<kit::EnemyAI>()->shotsFired();
  EXPECT_GT(shots, 0) << "the wave fired during the measured frames";
  EXPECT_LT(player.health, healthBefore) << "and hit";
  EXPECT_EQ(worst, 0u);
}

// The same fight with the player firing too: each shot's projectile flies and lands, and the
// copies come back to the gun for the next shots instead of being made afresh.
TEST(MissionAllocation, AFightFrameWhileThePlayerFiresAllocatesNothing) {
  test::MissionGame m;
  m.start(28);
  GamePlay& gp = m.gamePlay();
  // Nobody falls in the measured stretch: the wave stays, the player keeps shooting at it.
  for (GameObject* root : m.engine().roots()) {
    std::vector<kit::Health*> all;
    root->getComponentsInChildren(all, true);
    for (kit::Health* h : all) h->maxHealth = h->health = 1e7f;
  }
  m.seconds(8.f);
  ASSERT_FALSE(gp.motor()->isMoving()) << "in cover, the fight on";
  kit::Gun* gun = gp.controller()->gun();
  ASSERT_NE(gun, nullptr);
  gun->unlimitedReserve = true;
  test::Marksman marksman(m);
  // Long enough for the first shots to land and their copies to come back. The player also
  // wounds the wave, so the enemy bars log their changing health in these frames.
  for (int i = 0; i < 120; ++i) {
    marksman.aim();
    m.frames(1);
  }
  const int shotsBefore = gun->shotsFired();
  kit::Health& enemy = *m.wave(0).front()->getComponent<kit::Health>();
  const float enemyBefore = enemy.health;
  std::size_t worst = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(marksman.aim()) << "frame " << i;
    test::AllocationCounter counter;
    m.frames(1);
    worst = std::max(worst, counter.count());
  }
  EXPECT_GT(gun->shotsFired() - shotsBefore, 20) << "the player fired through the stretch";
  EXPECT_LT(enemy.health, enemyBefore) << "and hit";
  EXPECT_EQ(worst, 0u);
}

}  // namespace
}  // namespace cp
