#include <gtest/gtest.h>

#include <algorithm>

#include "MissionTestFixture.h"
#include "mission/AllyAutoMovement.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Button.h"
#include "state/PrefKeys.h"
#include "support/CountingAllocator.h"

namespace cp {
namespace {

// Every character, the player included, takes whatever the measured stretch deals.
void nobodyFalls(test::MissionGame& m) {
  for (GameObject* root : m.engine().roots()) {
    std::vector<kit::Health*> all;
    root->getComponentsInChildren(all, true);
    for (kit::Health* h : all) h->maxHealth = h->health = 1e7f;
  }
}

// Plays on until the player is in cover with the fight on, nobody able to fall; `gun` is the
// player's, with ammunition for the whole stretch.
void fightInCover(test::MissionGame& m, kit::Gun*& gun) {
  nobodyFalls(m);
  m.seconds(8.f);
  GamePlay& gp = m.gamePlay();
  ASSERT_FALSE(gp.motor()->isMoving()) << "in cover, the fight on";
  gun = gp.controller()->gun();
  ASSERT_NE(gun, nullptr);
  gun->unlimitedReserve = true;
}

void shootFor(test::MissionGame& m, test::Marksman& marksman, int frames) {
  for (int i = 0; i < frames; ++i) {
    marksman.aim();
    m.frames(1);
  }
}

// Frames of a fight in cover: the wave fires at the player and hits, the player's bar and the
// HUD texts are rewritten, the timer runs, the progression checks its wave, the billboards
// turn. None of it may allocate. Counted on the game's thread: the ads and settings services'
// own threads keep their own time, and on a loaded machine their work fell in these frames.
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
    test::ThreadAllocationCounter counter;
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
  // Nobody falls in the measured stretch: the wave stays, the player keeps shooting at it.
  kit::Gun* gun = nullptr;
  ASSERT_NO_FATAL_FAILURE(fightInCover(m, gun));
  test::Marksman marksman(m);
  // Long enough for the first shots to land and their copies to come back. The player also
  // wounds the wave, so the enemy bars log their changing health in these frames.
  shootFor(m, marksman, 120);
  const int shotsBefore = gun->shotsFired();
  // The wave's soldiers take turns to rise from their covers: the player hits whoever is up.
  const auto waveHealth = [&m] {
    float sum = 0.f;
    for (GameObject* e : m.wave(0)) sum += e->getComponent<kit::Health>()->health;
    return sum;
  };
  const float enemyBefore = waveHealth();
  std::size_t worst = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(marksman.aim()) << "frame " << i;
    test::ThreadAllocationCounter counter;
    m.frames(1);
    worst = std::max(worst, counter.count());
  }
  EXPECT_GT(gun->shotsFired() - shotsBefore, 20) << "the player fired through the stretch";
  EXPECT_LT(waveHealth(), enemyBefore) << "and hit";
  EXPECT_EQ(worst, 0u);
}

int activeGrenades(Engine& engine) {
  int n = 0;
  for (GameObject* root : engine.roots()) {
    std::vector<kit::Grenade*> all;
    root->getComponentsInChildren(all, false);
    n += static_cast<int>(all.size());
  }
  return n;
}

// The player's own presses in the fight: Fire down and up through the button, a grenade taken
// and thrown, its flight and blast, then a second throw. The thrown grenades come back to the
// player for the next throw instead of being copied afresh.
TEST(MissionAllocation, PressingFireAndThrowingGrenadesAllocatesNothing) {
  test::MissionGame m;
  m.settings().set(keys::kGrenade, 5);
  m.start(28);
  GamePlay& gp = m.gamePlay();
  kit::Gun* gun = nullptr;
  ASSERT_NO_FATAL_FAILURE(fightInCover(m, gun));
  test::Marksman marksman(m);
  shootFor(m, marksman, 120);
  Button* fire = m.object("Canvas/Controls/Fire").getComponent<Button>();
  Button* grenade = m.object("Canvas/Controls/Grenade").getComponent<Button>();
  ASSERT_TRUE(fire && grenade);
  std::size_t worst = 0;
  // A press, then the frame it is acted on, counted together.
  auto frame = [&](Button* pressed, Button::Event event) {
    ASSERT_TRUE(marksman.aim());
    test::ThreadAllocationCounter counter;
    if (pressed) {
      ASSERT_TRUE(pressed->fire(event));
    }
    m.frames(1);
    worst = std::max(worst, counter.count());
  };
  auto held = [&](int frames) {
    for (int i = 0; i < frames; ++i) frame(nullptr, Button::Event::Click);
  };
  for (int shot = 0; shot < 2; ++shot) {
    const int shotsBefore = gun->shotsFired();
    frame(fire, Button::Event::PressDown);
    held(20);
    frame(fire, Button::Event::Release);
    EXPECT_GT(gun->shotsFired(), shotsBefore) << "the Fire press fired, round " << shot;
    const int grenadesBefore = m.settings().get(keys::kGrenade);
    frame(grenade, Button::Event::Click);
    ASSERT_TRUE(gp.motor()->holdsGrenade()) << "round " << shot;
    frame(fire, Button::Event::PressDown);
    frame(fire, Button::Event::Release);
    EXPECT_EQ(m.settings().get(keys::kGrenade), grenadesBefore - 1) << "round " << shot;
    EXPECT_EQ(activeGrenades(m.engine()), 1) << "thrown, round " << shot;
    held(static_cast<int>(kit::Grenade::kDefaultFuse / test::kMissionFrame) + 30);
    EXPECT_EQ(activeGrenades(m.engine()), 0) << "blown up, round " << shot;
  }
  EXPECT_EQ(worst, 0u);
}

// The slow-motion kill shot: from the frame the last enemy is aimed at, through the follow
// bullet's launch and its slow flight, up to the killing hit. The bullet is a copy the gun made
// before the fight.
TEST(MissionAllocation, TheKillShotsFlightAllocatesNothing) {
  test::MissionGame m;
  m.start(28);
  GamePlay& gp = m.gamePlay();
  kit::Health& player = *gp.playerHealth();
  player.maxHealth = player.health = 1e7f;
  test::Marksman marksman(m);
  // The gun's normal shots have flown before the kill shot, as in a real fight.
  shootFor(m, marksman, 240);
  gp.controller()->gun()->unlimitedReserve = true;
  TargetObjective& objective = m.objective();
  for (int guard = 0; objective.childCount() < objective.stepCount(); ++guard) {
    ASSERT_LT(guard, 100) << "the waves keep coming";
    m.killWave(objective.childCount() - 1);
    m.seconds(3.f);
  }
  std::vector<GameObject*> last = m.wave(objective.childCount() - 1);
  ASSERT_FALSE(last.empty());
  for (std::size_t i = 1; i < last.size(); ++i) m.kill(*last[i]);
  m.seconds(3.f);
  ASSERT_EQ(m.state().lastEnemyCount, 1);
  CharacterHealth& target = m.health(*last[0]);
  ASSERT_GT(target.health, 0.f);
  std::size_t worst = 0;
  int measured = 0;
  // He fights from behind his cover: the shot comes when he rises.
  for (int i = 0; i < 60 * 60 && target.health > 0.f; ++i) {
    marksman.aim();
    test::ThreadAllocationCounter counter;
    m.frames(1);
    const std::size_t count = counter.count();
    // The killing hit ends the mission: what follows is no longer a fight frame.
    if (target.health > 0.f) {
      worst = std::max(worst, count);
      ++measured;
    }
  }
  EXPECT_LE(target.health, 0.f) << "the last enemy fell";
  EXPECT_EQ(m.log().count("Follow Camera"), 1u) << "to the slow-motion bullet";
  EXPECT_GT(measured, 30) << "the bullet's slow flight was measured";
  EXPECT_EQ(worst, 0u);
}

// The partner's advance on an overwatch level: from the frames after the step that sends him
// on (the next wave coming in starts its soldiers there) through his run along the mesh to his
// next cover, under the new wave's fire.
TEST(MissionAllocation, ThePartnersRunUpTheStreetAllocatesNothing) {
  test::MissionGame m;
  m.settings().setInt("UnlockLevel", 29);
  m.start(27);
  kit::Gun* gun = nullptr;
  ASSERT_NO_FATAL_FAILURE(fightInCover(m, gun));
  GameObject* ally = m.engine().find("Ally_27_0");
  ASSERT_NE(ally, nullptr);
  auto* walk = ally->getComponent<AllyAutoMovement>();
  ASSERT_NE(walk, nullptr);
  for (GameObject* e : m.wave(0)) {
    m.health(*e).health = 1.f;  // the stretch above made everyone unkillable
    m.kill(*e);
  }
  TargetObjective& objective = m.objective();
  for (int guard = 0; objective.childCount() < 2; ++guard) {
    ASSERT_LT(guard, 60 * 5) << "the next step comes";
    m.frames(1);
  }
  m.frames(2);
  std::size_t worst = 0;
  int running = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    test::ThreadAllocationCounter counter;
    m.frames(1);
    worst = std::max(worst, counter.count());
    if (walk->isMoving()) {
      ++running;
    } else if (running > 0) {
      break;
    }
  }
  EXPECT_GT(running, 60) << "a run of a second or more was measured";
  EXPECT_EQ(walk->spot(), 1);
  EXPECT_EQ(worst, 0u);
}

}  // namespace
}  // namespace cp
