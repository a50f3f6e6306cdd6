/*
 * Puts soldiers and targets into an engine and checks when EnemyAI fires, whom it picks and how
 * often it hits. Standoff sets one gated enemy against a player who records damage; the gate is a
 * switch the test flips, and shot outcomes are collected for comparison. Time is stepped in fixed
 * stretches, so shot counts follow from the fire rate and reaction time. The remaining tests build
 * their own groups to cover target policy, kills by an ally and hit chance as a plain calculation.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/KitFactory.h"

namespace cp::kit {
namespace {

using test::RecordingHealth;
using test::stepFor;

// The game's gate stands in as a switch; every question is counted.
class GatedAI : public EnemyAI {
 public:
  bool open = false;
  int asked = 0;
  std::vector<bool> outcomes;
  bool mayFire() override {
    ++asked;
    return open;
  }

 protected:
  // Keeps the result of shots in firing order, so two fights can be compared shot by shot and not
  // just by totals.
  void onShot(GameObject&, bool hit) override { outcomes.push_back(hit); }
};

struct Standoff {
  Engine engine;
  GameObject* enemy = nullptr;
  GameObject* player = nullptr;
  GatedAI* ai = nullptr;
  RecordingHealth* playerHealth = nullptr;

  Standoff(bool gateOpen, float distance, std::uint64_t seed = 7) {
    KitTypes types;
    // The substitutions must be registered before anything is built with types: the cast to
    // GatedAI and the RecordingHealth lookup below rely on the factory having created those
    // classes.
    types.useEnemyAI<GatedAI>().useHealth<RecordingHealth>();
    CharacterParams pp;
    pp.name = "player";
    pp.maxHealth = pp.health = 100000.f;  // outlives every test
    player = &buildCivilian(engine, pp, types);
    EnemyParams ep;
    ep.character.name = "enemy";
    ep.character.position = {0, 0, distance};
    ep.ai.targets = {player};
    ep.ai.fireRate = 2.f;
    ep.ai.damage = 5.f;
    ep.ai.accuracy = 0.6f;
    ep.ai.accuracyAtRange = 0.1f;
    ep.ai.range = 50.f;
    ep.ai.reactionTime = 0.5f;
    ep.ai.projectileVisual = false;
    ep.ai.seed = seed;
    enemy = &buildEnemy(engine, ep, types);
    ai = static_cast<GatedAI*>(enemy->getComponent<EnemyAI>());
    // No frame has run yet, so the gate is set before the AI can ask its first question.
    ai->open = gateOpen;
    playerHealth = player->getComponent<RecordingHealth>();
  }
};

TEST(EnemyAI, AClosedFireGateMeansNoShotAtAll) {
  Standoff s(false, 10.f);
  stepFor(s.engine, 30.f);
  EXPECT_GT(s.ai->asked, 0);         // it kept asking...
  EXPECT_EQ(s.ai->shotsFired(), 0);  // ...and never fired
  EXPECT_TRUE(s.playerHealth->deals.empty());
  // The gate holds back the shot, not the aim, so a target is still chosen.
  EXPECT_EQ(s.ai->currentTarget(), s.player);  // it still aims
}

TEST(EnemyAI, AnOpenGateFiresAtTheRateAndHitsAtThePlannedChance) {
  Standoff s(true, 10.f);
  stepFor(s.engine, 60.f);
  // Two shots a second after the half-second reaction.
  EXPECT_NEAR(s.ai->shotsFired(), 119, 1);
  // With 0.6 up close and 0.1 at 50, a target at 10 is a fifth of the way: 0.6 - 0.5 * 0.2 = 0.5.
  // Over about 119 shots the observed rate scatters by some 0.05, hence the wide tolerance; the
  // fixed seed keeps the result repeatable.
  const float chance = s.ai->hitChance(glm::length(glm::vec3(0, 0, 10)), false);
  const float rate = static_cast<float>(s.ai->hitsLanded()) / s.ai->shotsFired();
  EXPECT_NEAR(rate, chance, 0.12f);
  EXPECT_GT(s.ai->hitsLanded(), 0);
  // One recorded deal per landed hit: a miss must not reach the player's health, nor a hit count
  // twice.
  ASSERT_EQ(static_cast<int>(s.playerHealth->deals.size()), s.ai->hitsLanded());
  EXPECT_FLOAT_EQ(s.playerHealth->health, 100000.f - 5.f * s.ai->hitsLanded());
}

TEST(EnemyAI, OpeningTheGateWaitsTheReactionTime) {
  Standoff s(false, 10.f);
  stepFor(s.engine, 2.f);
  s.ai->open = true;
  // The reaction is 0.5 s from the opening of the gate, however long the soldier had been aiming.
  // At 0.45 s nothing has been fired; at 0.55 s there is one shot, and the next is not due until
  // about 1.0 s.
  stepFor(s.engine, 0.45f);
  EXPECT_EQ(s.ai->shotsFired(), 0);
  stepFor(s.engine, 0.1f);
  EXPECT_EQ(s.ai->shotsFired(), 1);
}

TEST(EnemyAI, TheSameSeedFightsTheSameFight) {
  Standoff a(true, 20.f, 99);
  Standoff b(true, 20.f, 99);
  Standoff c(true, 20.f, 100);
  stepFor(a.engine, 20.f);
  stepFor(b.engine, 20.f);
  stepFor(c.engine, 20.f);
  // About 39 shots fit into 20 s at two a second after the reaction. Without this guard, two empty
  // lists would compare equal and prove nothing.
  ASSERT_GT(a.ai->outcomes.size(), 30u);
  EXPECT_EQ(a.ai->outcomes, b.ai->outcomes);
  EXPECT_NE(a.ai->outcomes, c.ai->outcomes);
}

TEST(EnemyAI, HitChanceFallsWithDistanceAndCover) {
  // No engine or owner is needed, since the chance depends just on these settings and the
  // arguments. At 20 of 40 it is midway, 0.5, and cover halves that to 0.25. Past the range it
  // drops straight to zero instead of staying at 0.2.
  EnemyAI ai;
  ai.accuracy = 0.8f;
  ai.accuracyAtRange = 0.2f;
  ai.range = 40.f;
  ai.coverHitFactor = 0.5f;
  EXPECT_FLOAT_EQ(ai.hitChance(0.f, false), 0.8f);
  EXPECT_FLOAT_EQ(ai.hitChance(20.f, false), 0.5f);
  EXPECT_FLOAT_EQ(ai.hitChance(40.f, false), 0.2f);
  EXPECT_FLOAT_EQ(ai.hitChance(20.f, true), 0.25f);
  EXPECT_FLOAT_EQ(ai.hitChance(40.1f, false), 0.f);
}

TEST(EnemyAI, DeadOrInactiveSoldiersHoldFire) {
  Standoff dead(true, 10.f);
  dead.enemy->getComponent<CharacterMotor>()->die();
  Standoff away(true, 10.f);
  away.enemy->setActive(false);
  stepFor(dead.engine, 5.f);
  stepFor(away.engine, 5.f);
  EXPECT_EQ(dead.ai->shotsFired(), 0);
  EXPECT_EQ(away.ai->shotsFired(), 0);
}

TEST(EnemyAI, PolicyPicksAmongLivingCandidatesInRange) {
  Engine engine;
  CharacterParams p;
  p.name = "ally";
  p.position = {0, 0, 30};
  GameObject& ally = buildCivilian(engine, p);
  p.name = "player";
  p.position = {0, 0, 12};
  GameObject& player = buildCivilian(engine, p);
  p.name = "civilian";
  p.position = {0, 0, 70};  // beyond range
  GameObject& civilian = buildCivilian(engine, p);

  EnemyParams ep;
  // The civilian comes first but is out of range, so list order yields the ally at 30 while
  // Nearest yields the player at 12.
  ep.ai.targets = {civilian, ally, player};
  ep.ai.range = 50.f;
  ep.ai.fireRate = 0.f;
  GameObject& inOrder = buildEnemy(engine, ep);
  // The same parameters are reused, so the two soldiers differ only in policy.
  ep.ai.policy = EnemyAI::TargetPolicy::Nearest;
  GameObject& nearest = buildEnemy(engine, ep);
  engine.step(test::kStep);
  EXPECT_EQ(inOrder.getComponent<EnemyAI>()->currentTarget(), &ally);
  EXPECT_EQ(nearest.getComponent<EnemyAI>()->currentTarget(), &player);

  ally.getComponent<CharacterMotor>()->die();
  // The new choice is checked after 0.6 s, not after a single step, which leaves the soldier time
  // to look for targets again.
  stepFor(engine, 0.6f);
  EXPECT_EQ(inOrder.getComponent<EnemyAI>()->currentTarget(), &player);
  // Destroying a listed target must be tolerated. Only the civilian at 70 is left, beyond the
  // range of 50, so the target and the motor's aim are both cleared.
  engine.destroy(player);
  stepFor(engine, 0.6f);
  EXPECT_EQ(inOrder.getComponent<EnemyAI>()->currentTarget(), nullptr);
  EXPECT_FALSE(inOrder.getComponent<CharacterMotor>()->hasAimTarget());
}

TEST(EnemyAI, TheAllyFightsTheEnemiesAndItsShotsCanKill) {
  Engine engine;
  EnemyParams ep;
  ep.character.name = "enemy";
  ep.character.position = {0, 0, 8};
  ep.ai.fireRate = 0.f;
  GameObject& enemy = buildEnemy(engine, ep);
  AllyParams ap;
  ap.ai.targets = {enemy};
  ap.ai.fireRate = 4.f;
  // Equal accuracy at both ends makes the chance 1 anywhere within range, so the kill does not
  // depend on the random seed.
  ap.ai.accuracy = ap.ai.accuracyAtRange = 1.f;
  ap.ai.damage = 25.f;
  ap.ai.reactionTime = 0.f;
  GameObject& ally = buildAllySoldier(engine, ap);
  auto* ai = ally.getComponent<EnemyAI>();
  EXPECT_TRUE(ai->friendly);
  stepFor(engine, 2.f);  // four hits of 25 at projectile speed
  EXPECT_FALSE(enemy.getComponent<CharacterMotor>()->isAlive());
  EXPECT_EQ(ai->hitsLanded(), 4);
  stepFor(engine, 1.f);
  EXPECT_EQ(ai->shotsFired(), 4);  // no more targets
}

TEST(EnemyAI, LineOfSightBlocksWallsButNotComrades) {
  Standoff s(true, 10.f);
  s.ai->requireLineOfSight = true;
  GameObject& wall = test::wall(s.engine, {0, 1, 5}, {4, 4, 0.3f});
  stepFor(s.engine, 3.f);
  EXPECT_EQ(s.ai->shotsFired(), 0);
  s.engine.destroy(wall);
  // The comrade stands at z = 5, exactly where the wall was, so the renewed fire shows that a
  // character on the sight line does not block it.
  CharacterParams comrade;
  comrade.position = {0, 0, 5};
  buildCivilian(s.engine, comrade);
  stepFor(s.engine, 3.f);
  EXPECT_GT(s.ai->shotsFired(), 0);
}

}  // namespace
}  // namespace cp::kit
