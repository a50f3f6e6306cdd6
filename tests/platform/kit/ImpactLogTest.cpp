/*
 * Fires guns, lets enemies shoot and sets off grenades inside a stepped engine, then reads back
 * what the engine's impact log kept. The log is reached through the engine, so a test with a fresh
 * engine starts from an empty log, while one that reuses an engine has to compare totals before
 * and after. Impacts, traces, player hits and blasts are counted apart, and recent(0) is the
 * newest entry of each. Time moves on with engine.step() or stepFor(), so a flying round or a
 * burning fuse needs steps between its start and the check.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/Projectile.h"
#include "support/CountingAllocator.h"

namespace cp::kit {
namespace {

using Surface = ImpactLog::Surface;
using test::stepFor;

// A gun at the origin shooting along +z (no camera), with or without a projectile to fly.
struct Range {
  // Owns the gun's object, so the raw pointer below is good for as long as the Range lives.
  Engine engine;
  Gun* gun = nullptr;

  // The fire rate and clip are set far above normal use so that fire() can succeed on every 1/60 s
  // step, for as many shots as the ring test makes, without a reload.
  explicit Range(bool projectile, float height = 1.2f) {
    GameObject& go = engine.createObject("gun");
    go.transform().setPosition({0, height, 0});
    gun = &go.addComponent<Gun>();
    gun->fireRate = 100.f;
    gun->clipSize = gun->ammoInClip = 1000;
    if (projectile) {
      GameObject& templ = engine.createObject("round");
      // Switched off before the Projectile goes on: this object is a pattern for rounds and must
      // not fly off as one itself.
      templ.setActive(false);
      templ.addComponent<Projectile>().speed = 40.f;
      // This link makes the gun shoot flying rounds; left empty, a shot hits at once inside
      // fire().
      gun->projectileTemplate = templ;
    }
  }
  const ImpactLog& log() { return ImpactLog::of(engine); }
};

TEST(ImpactLog, AShotIntoAWallLogsTheWallsFaceWhenItsRoundGetsThere) {
  // Both ways of shooting have to log the same impact, so they share the checks below and differ
  // in when the entry appears.
  for (const bool projectile : {false, true}) {
    SCOPED_TRACE(projectile ? "flying round" : "instant hit");
    // A new Range for each pass gives an empty log, which the exact sizes below rely on.
    Range range(projectile);
    test::wall(range.engine, {0, 1.f, 10.5f}, {4, 4, 1});  // its near face at z 10
    // Moves the clock off zero before the shot. An instant hit is logged during fire(), so without
    // this step its time would be 0 and the check for a time above 0 would fail.
    range.engine.step(test::kStep);
    ASSERT_TRUE(range.gun->fire());
    if (projectile) {
      EXPECT_EQ(range.log().size(), 0) << "logged while the round was still in the air";
      // The flight takes 10 / 40 = 0.25 s, so half a second leaves a wide margin.
      stepFor(range.engine, 0.5f);  // 10 m at 40 m/s
    }
    ASSERT_EQ(range.log().size(), 1);
    const ImpactLog::Impact& impact = range.log().recent(0);
    EXPECT_EQ(impact.surface, Surface::World);
    EXPECT_NEAR(impact.point.z, 10.f, 1e-3f);
    EXPECT_NEAR(impact.point.y, 1.2f, 1e-3f);
    // The normal points out of the wall, back towards the gun.
    EXPECT_NEAR(impact.normal.z, -1.f, 1e-3f);
    EXPECT_GT(impact.time, 0.0);
    EXPECT_LE(impact.time, range.engine.time());
  }
}

// One round goes to the enemy on the left and one to the lock on the right, 3 units apart so that
// neither can stop the other's round.
TEST(ImpactLog, ShotsIntoCharactersLogACharacterHitAndTheLockAWorldOne) {
  Range range(true);
  EnemyParams ep;
  ep.character.name = "enemy";
  ep.character.position = {-1.5f, 0, 10};
  buildEnemy(range.engine, ep);
  PrisonLockParams lp;
  lp.position = {1.5f, 1.2f, 10};
  buildPrisonLock(range.engine, lp);
  range.engine.step(test::kStep);

  for (const float x : {-1.5f, 1.5f}) {
    range.gun->transform().lookAt({x, 1.2f, 10});
    ASSERT_TRUE(range.gun->fire());
    // Each round covers about 10.1 units in 0.25 s, so it lands before the next is fired and the
    // log's order is the firing order.
    stepFor(range.engine, 0.5f);
  }
  ASSERT_EQ(range.log().size(), 2);
  // recent() counts back from the newest, so index 1 is the first shot, the one at the enemy.
  const ImpactLog::Impact& enemy = range.log().recent(1);
  EXPECT_EQ(enemy.surface, Surface::Character);
  EXPECT_NEAR(enemy.point.x, -1.5f, 0.4f);  // on the body, not beside it
  EXPECT_LT(enemy.point.z, 10.f);
  // The lock has a Health and a CharacterMotor too, yet a hit on it has to count as World.
  EXPECT_EQ(range.log().recent(0).surface, Surface::World);
}

TEST(ImpactLog, AnEnemysHitOnThePlayerIsLoggedAndEveryShotLeavesATraceFromHisGun) {
  Engine engine;
  CharacterParams pp;
  // Enough health to outlast both passes; a dead player would change what the enemy does.
  pp.maxHealth = pp.health = 100000.f;
  GameObject& player = buildCivilian(engine, pp);
  EnemyParams ep;
  ep.character.position = {0, 0, 12};
  ep.ai.targets = {player};
  ep.ai.reactionTime = 0.f;
  ep.ai.fireRate = 4.f;
  ep.ai.projectileVisual = false;
  // At 0 every shot must miss and at 1 every shot must hit, which takes chance out of the counts.
  for (const float accuracy : {0.f, 1.f}) {
    // Both values are set alike so that the 12 units between enemy and player make no difference.
    ep.ai.accuracy = ep.ai.accuracyAtRange = accuracy;
    GameObject& enemy = buildEnemy(engine, ep);
    // The engine and its log serve both passes, so the checks use the growth since here, not the
    // totals.
    const std::uint32_t before = ImpactLog::of(engine).total();
    const std::uint32_t tracesBefore = ImpactLog::of(engine).traces().total();
    stepFor(engine, 1.f);
    const int shots = enemy.getComponent<EnemyAI>()->shotsFired();
    ASSERT_GT(shots, 2);
    const ImpactLog& log = ImpactLog::of(engine);
    // One trace per shot, hit or miss. This also makes recent(0) to recent(shots - 1) exactly this
    // enemy's traces.
    ASSERT_EQ(log.traces().total() - tracesBefore, static_cast<std::uint32_t>(shots));
    for (int i = 0; i < shots; ++i) {
      const ImpactLog::Trace& trace = log.traces().recent(i);
      EXPECT_FALSE(trace.friendly);
      EXPECT_GT(trace.from.z, 11.f) << "from the enemy's gun";
      // The player stands at the origin, so the length of x and z is the distance by which the
      // shot passed him, height left out.
      const float offTarget = glm::length(glm::vec2(trace.to.x, trace.to.z));
      if (accuracy == 0.f) {
        EXPECT_GT(offTarget, 0.5f) << "a miss streaks past";
      } else {
        EXPECT_LT(offTarget, 0.5f) << "a hit ends on the player";
      }
    }
    // A miss leaves a trace but no impact, as there is nothing behind the player for it to strike.
    if (accuracy == 0.f) {
      EXPECT_EQ(log.total(), before);
    } else {
      EXPECT_EQ(log.total() - before, static_cast<std::uint32_t>(shots));
      EXPECT_EQ(log.recent(0).surface, Surface::Character);
      EXPECT_NEAR(glm::length(glm::vec2(log.recent(0).point.x, log.recent(0).point.z)), 0.f, 0.5f);
    }
    // The first enemy has to be gone before the next pass, or his shots would add to totals that
    // are compared with the new enemy's count alone.
    engine.destroy(enemy);
    engine.step(test::kStep);
  }
}

// The hits the player takes are kept apart, with where the shot came from, so the view can
// point to the shooter; a hit on anyone else, or on a player already down, is not one of them.
TEST(ImpactLog, HitsThatHurtThePlayerAreKeptWithTheShootersHead) {
  Engine engine;
  SoldierParams sp;
  sp.character.name = "player";
  sp.character.maxHealth = sp.character.health = 100000.f;
  GameObject& player = buildPlayerSoldier(engine, sp);
  CharacterParams cp;
  cp.name = "civilian";
  cp.position = {3, 0, 0};
  GameObject& civilian = buildCivilian(engine, cp);
  EnemyParams ep;
  ep.character.position = {-4, 0, 12};
  ep.ai.reactionTime = 0.f;
  ep.ai.fireRate = 4.f;
  ep.ai.projectileVisual = false;
  ep.ai.accuracy = ep.ai.accuracyAtRange = 1.f;
  // The civilian stands 3 units beside the player, so these hits land close to him without being
  // his.
  ep.ai.targets = {civilian};
  GameObject& atCivilian = buildEnemy(engine, ep);
  stepFor(engine, 1.f);
  const ImpactLog& log = ImpactLog::of(engine);
  ASSERT_GT(log.total(), 2u) << "the civilian was hit";
  EXPECT_EQ(log.playerHits().total(), 0u);
  // Removed so that the hits counted next can come from the second enemy alone.
  engine.destroy(atCivilian);

  ep.ai.targets = {player};
  GameObject& atPlayer = buildEnemy(engine, ep);
  stepFor(engine, 1.f);
  const int shots = atPlayer.getComponent<EnemyAI>()->shotsFired();
  ASSERT_GT(shots, 2);
  // The count was 0 up to here and accuracy is 1, so hits and shots must match exactly.
  ASSERT_EQ(log.playerHits().total(), static_cast<std::uint32_t>(shots));
  // Read after the last shot, so the match below also needs the shooter to have stood still since
  // then.
  const glm::vec3 head = atPlayer.getComponent<CharacterMotor>()->headPosition();
  const ImpactLog::PlayerHit& hit = log.playerHits().recent(0);
  EXPECT_LT(glm::length(hit.from - head), 1e-3f);
  EXPECT_LT(glm::length(glm::vec2(hit.point.x, hit.point.z)), 0.5f) << "on the player";
  EXPECT_LE(hit.time, engine.time());
  // At 4 shots a second the newest hit is about 0.25 s old at most, well inside this limit.
  EXPECT_GT(hit.time, engine.time() - 0.5);

  // Down, he takes no more hits worth showing.
  player.getComponent<Health>()->setHealth(0.f);
  const std::uint32_t before = log.playerHits().total();
  Hit shot;
  shot.damage = 10.f;
  shot.point = player.transform().position();
  shot.attacker = &atPlayer;
  // Recorded directly, with damage and an attacker filled in, so that the player being down is
  // what keeps it out.
  ImpactLog::record(player, shot);
  EXPECT_EQ(log.playerHits().total(), before);
}

// A blast is logged as the grenade goes off, once, where it went off and with its reach, a
// thrower's pooled grenade as much as a lone one; the view has nothing else to go by, as the
// grenade is gone (or back in its pool) the same frame.
TEST(ImpactLog, AGrenadeLogsItsBlastOnceWhereAndWhenItGoesOff) {
  for (const bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "pooled" : "lone");
    Engine engine;
    GameObject& go = engine.createObject("grenade");
    go.setActive(false);
    go.transform().setPosition({2.f, 0.3f, 7.f});
    // In the lone pass this reference dies with the blast; use it afterwards in the pooled pass
    // alone.
    Grenade& grenade = go.addComponent<Grenade>();
    grenade.fuse = 0.5f;
    grenade.radius = 4.f;
    // Without gravity it stays where it was put, so the blast point can be compared to within
    // 1e-4.
    grenade.gravity = 0.f;
    // Naming itself as pool root makes it a pooled grenade, which is put back rather than
    // destroyed.
    if (pooled) grenade.poolRoot = go;
    go.setActive(true);
    stepFor(engine, 0.4f);
    // find() can return null, so it can show that the log already exists, which of() with its
    // reference cannot.
    const ImpactLog* log = ImpactLog::find(engine);
    ASSERT_NE(log, nullptr) << "made before the blast, so the blast allocates nothing";
    EXPECT_EQ(log->blasts().total(), 0u) << "the fuse still burns";
    stepFor(engine, 0.2f);
    ASSERT_EQ(log->blasts().total(), 1u);
    const ImpactLog::Blast& blast = log->blasts().recent(0);
    EXPECT_LT(glm::length(blast.point - glm::vec3(2.f, 0.3f, 7.f)), 1e-4f);
    EXPECT_EQ(blast.radius, 4.f);
    // The fuse runs out on a step, so the time may be off by about one step; 1.5 steps is 0.025 s.
    EXPECT_NEAR(blast.time, 0.5, test::kStep * 1.5);
    EXPECT_EQ(log->size(), 0) << "a blast is no shot's impact";
    // A lone grenade is gone with its blast; a pooled one is back in its pool, and told to go
    // off again it has nothing left to log.
    if (pooled) grenade.explode();
    stepFor(engine, 0.5f);
    EXPECT_EQ(log->blasts().total(), 1u);
  }
}

TEST(ImpactLog, TheRingKeepsTheNewestInOrderAndWrapsWithoutAllocating) {
  Range range(false);
  test::wall(range.engine, {0, 1.f, 10.5f}, {4, 4, 1});
  range.engine.step(test::kStep);
  // Fetched before the counter starts, so that making the log is not counted as an allocation of
  // the shots.
  ImpactLog& log = ImpactLog::of(range.engine);
  // Two full turns of the ring and 5 more, so the newest entry ends up partway round and not at a
  // seam.
  constexpr int kShots = ImpactLog::kCapacity * 2 + 5;
  {
    test::AllocationCounter counter;
    for (int i = 0; i < kShots; ++i) {
      // A step before each shot gives it a later time than the last, which the strict order below
      // needs, and lets the gun get ready again.
      range.engine.step(test::kStep);
      ASSERT_TRUE(range.gun->fire());
    }
    EXPECT_EQ(counter.count(), 0u);
  }
  EXPECT_EQ(log.total(), static_cast<std::uint32_t>(kShots));
  ASSERT_EQ(log.size(), ImpactLog::kCapacity);
  for (int i = 0; i < log.size(); ++i) {
    // Serials start at 1, so the newest is kShots and the oldest still kept is kCapacity + 6.
    EXPECT_EQ(log.recent(i).serial, static_cast<std::uint32_t>(kShots - i)) << i;
    if (i > 0) {
      EXPECT_GT(log.recent(i - 1).time, log.recent(i).time) << i;
    }
  }
}

}  // namespace
}  // namespace cp::kit
