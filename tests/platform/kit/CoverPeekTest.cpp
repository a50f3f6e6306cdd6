#include <gtest/gtest.h>

#include <vector>

#include "KitTestSupport.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterLook.h"
#include "platform/kit/CoverPeek.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PeekSquad.h"
#include "platform/kit/Projectile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace cp::kit {
namespace {

using test::RecordingHealth;
using test::stepFor;

constexpr float kDistance = 12.f;
constexpr float kCoverHeight = 1.1f;

// A soldier 12 m up +z behind a waist-high box on the line to a player at the origin; the
// player's eye is 1.5 up. The soldier ducks as deep as the game's do.
struct Trench {
  Engine engine;
  GameObject* player = nullptr;
  GameObject* soldier = nullptr;
  GameObject* cover = nullptr;
  CharacterMotor* motor = nullptr;
  EnemyAI* ai = nullptr;
  RecordingHealth* playerHealth = nullptr;

  explicit Trench(float reaction = 0.5f) {
    KitTypes types;
    types.useHealth<RecordingHealth>();
    CharacterParams pp;
    pp.name = "player";
    pp.maxHealth = pp.health = 100000.f;
    player = &buildCivilian(engine, pp, types);
    playerHealth = player->getComponent<RecordingHealth>();
    CoverParams cp;
    cp.name = "crate";
    cp.position = {0.f, kCoverHeight * 0.5f, kDistance - 0.85f};
    cp.size = {1.8f, kCoverHeight, 0.5f};
    cover = &buildCover(engine, cp);
    EnemyParams ep;
    ep.character.name = "soldier";
    ep.character.position = {0.f, 0.f, kDistance};
    ep.character.yawDegrees = 180.f;
    ep.ai.targets = {player};
    ep.ai.fireRate = 4.f;
    ep.ai.accuracy = 1.f;
    ep.ai.accuracyAtRange = 1.f;
    ep.ai.reactionTime = reaction;
    ep.ai.projectileVisual = false;
    soldier = &buildEnemy(engine, ep, types);
    motor = soldier->getComponent<CharacterMotor>();
    motor->duckKeeps = 0.5f;
    ai = soldier->getComponent<EnemyAI>();
  }

  // What a ray from the player's eye to the soldier's standing head meets first.
  GameObject* seenAtHeadHeight() {
    const glm::vec3 eye{0.f, 1.5f, 0.f};
    const glm::vec3 head{0.f, 1.66f, kDistance};
    physics::RaycastHit hit;
    auto& world = physics::PhysicsWorld::of(engine);
    world.syncTransforms();
    if (!world.raycast(eye, glm::normalize(head - eye), 30.f, hit,
                       physics::QueryFilter::ignoring(player))) {
      return nullptr;
    }
    return hit.object;
  }
  bool soldierSeen() {
    GameObject* seen = seenAtHeadHeight();
    return seen && (seen == soldier || seen->transform().isChildOf(soldier->transform()));
  }
};

// Down behind the crate, the soldier's own colliders are there: the sight line over the crate
// that met his head meets nothing of him, and the drawn head sits where its collider is.
TEST(CoverPeek, DuckingMovesTheCollidersAndThePictureTogether) {
  Trench t;
  stepFor(t.engine, 0.2f);
  EXPECT_TRUE(t.soldierSeen());
  t.motor->setDucking(true);
  stepFor(t.engine, 0.05f);
  EXPECT_GT(t.motor->duckAmount(), 0.f);
  EXPECT_LT(t.motor->duckAmount(), 1.f) << "eased, not at once";
  stepFor(t.engine, 0.3f);
  EXPECT_FLOAT_EQ(t.motor->duckAmount(), 1.f);
  EXPECT_FALSE(t.soldierSeen());
  const glm::vec3 head = t.motor->headPosition();
  EXPECT_NEAR(head.y, 1.66f * 0.5f, 1e-3f);
  EXPECT_LT(head.y + 0.14f, kCoverHeight) << "the whole head is below the crate's top";
  // The picture: the head shape's pose adds nothing to where the Head object already is.
  const Transform* headObject = t.soldier->transform().findChild("Head");
  ASSERT_NE(headObject, nullptr);
  const Shape* shape = headObject->gameObject().getComponent<Shape>();
  ASSERT_NE(shape, nullptr);
  const glm::vec3 drawn = glm::vec3(shape->pose * glm::vec4(0.f, 0.f, 0.f, 1.f));
  EXPECT_NEAR(glm::length(drawn), 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(t.soldier->getComponent<CharacterLook>()->crouch(), 1.f);

  t.motor->setDucking(false);
  stepFor(t.engine, 0.3f);
  EXPECT_TRUE(t.soldierSeen());
  EXPECT_NEAR(t.motor->headPosition().y, 1.66f, 1e-3f);
}

// Down, he holds fire; up again, he aims his reaction time before the first shot.
TEST(CoverPeek, ADuckingSoldierHoldsFireAndAimsAgainOnRising) {
  Trench t(0.5f);
  t.motor->setDucking(true);
  stepFor(t.engine, 5.f);
  EXPECT_EQ(t.ai->shotsFired(), 0);
  EXPECT_FALSE(t.ai->exposed());
  t.motor->setDucking(false);
  stepFor(t.engine, 0.14f + 0.45f);  // up in a seventh of a second, then nearly the reaction
  EXPECT_EQ(t.ai->shotsFired(), 0);
  stepFor(t.engine, 0.15f);
  EXPECT_EQ(t.ai->shotsFired(), 1);
  EXPECT_TRUE(t.ai->exposed());
}

// The rhythm: he starts down, comes up within one hiding stretch, stays up about his exposure
// and goes down again; a hit drops him at once. The same seed keeps the same time.
TEST(CoverPeek, RisesForAWindowAndDropsWhenHit) {
  auto timeline = [](std::uint64_t seed) {
    Trench t;
    auto& peek = t.soldier->addComponent<CoverPeek>();
    peek.exposeTime = 1.5f;
    peek.hideTime = 3.f;
    peek.seed = seed;
    std::vector<bool> up;
    for (int i = 0; i < 60 * 20; ++i) {
      t.engine.step(1.f / 60.f);
      up.push_back(peek.up());
    }
    return std::make_pair(up, peek.rises());
  };
  const auto [a, risesA] = timeline(5);
  const auto [b, risesB] = timeline(5);
  const auto [c, risesC] = timeline(6);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // 20 s of 1.5 s up and 3 s down (±35 %): four or five rises.
  EXPECT_GE(risesA, 3);
  EXPECT_LE(risesA, 6);
  EXPECT_FALSE(a.front()) << "he starts down";
  EXPECT_LE(std::find(a.begin(), a.end(), true) - a.begin(), 60 * 3 * 1.35f + 2);

  Trench t;
  auto& peek = t.soldier->addComponent<CoverPeek>();
  peek.exposeTime = 10.f;
  peek.hideTime = 0.5f;
  for (int i = 0; i < 120 && !peek.up(); ++i) t.engine.step(1.f / 60.f);
  ASSERT_TRUE(peek.up());
  stepFor(t.engine, 0.3f);
  ASSERT_FLOAT_EQ(t.motor->duckAmount(), 0.f);
  Hit hit;
  hit.damage = 10.f;
  t.soldier->getComponent<Health>()->OnHit(hit);
  t.engine.step(1.f / 60.f);
  EXPECT_FALSE(peek.up());
  EXPECT_FLOAT_EQ(t.motor->duckAmount(), 1.f) << "dropped, not eased";
}

// Three soldiers of one squad that lets one up at a time: never two up together, and each
// gets his turns.
TEST(CoverPeek, ASquadTakesTurns) {
  Engine engine;
  KitTypes types;
  GameObject& group = engine.createObject("wave");
  auto& squad = group.addComponent<PeekSquad>();
  squad.upAtOnce = 1;
  squad.pause = 0.5f;
  std::vector<CoverPeek*> peeks;
  for (int i = 0; i < 3; ++i) {
    EnemyParams ep;
    ep.character.name = "soldier" + std::to_string(i);
    ep.character.parent = &group.transform();
    ep.character.position = {static_cast<float>(i) * 3.f, 0.f, 10.f};
    ep.ai.projectileVisual = false;
    GameObject& soldier = buildEnemy(engine, ep, types);
    auto& peek = soldier.addComponent<CoverPeek>();
    peek.exposeTime = 1.f;
    peek.hideTime = 1.f;
    peek.seed = 11 + static_cast<std::uint64_t>(i);
    peek.squad = squad;
    peeks.push_back(&peek);
  }
  int most = 0;
  for (int f = 0; f < 60 * 30; ++f) {
    engine.step(1.f / 60.f);
    int up = 0;
    for (const CoverPeek* p : peeks) up += p->up() ? 1 : 0;
    most = std::max(most, up);
    ASSERT_EQ(up, squad.up()) << "frame " << f;
  }
  EXPECT_EQ(most, 1);
  for (const CoverPeek* p : peeks) EXPECT_GE(p->rises(), 4);
  // One falls while up: his turn passes on.
  CoverPeek* upNow = nullptr;
  for (int f = 0; f < 600 && !upNow; ++f) {
    engine.step(1.f / 60.f);
    for (CoverPeek* p : peeks) {
      if (p->up()) upNow = p;
    }
  }
  ASSERT_NE(upNow, nullptr);
  upNow->gameObject().getComponent<CharacterMotor>()->die();
  engine.step(1.f / 60.f);
  EXPECT_EQ(squad.up(), 0);
}

// A shot fired at a soldier who drops behind his crate before it lands meets the crate.
TEST(CoverPeek, AShotInFlightMissesAManWhoDucked) {
  for (const bool ducks : {false, true}) {
    Trench t;
    stepFor(t.engine, 0.2f);
    GameObject& templ = t.engine.createObject("round");
    templ.setActive(false);
    templ.addComponent<Projectile>().speed = 20.f;
    GameObject& copy = t.engine.instantiate(templ);
    const glm::vec3 from{0.f, 1.5f, 0.f};
    const glm::vec3 to = t.motor->headPosition();
    copy.transform().setPosition(from);
    auto* shot = copy.getComponent<Projectile>();
    shot->distance = glm::length(to - from);
    shot->direction = glm::normalize(to - from);
    shot->target = t.soldier->transform().findChild("Head")->gameObject();
    shot->hit.damage = 30.f;
    shot->hit.attacker = t.player;
    copy.setActive(true);
    if (ducks) t.motor->setDucking(true);
    stepFor(t.engine, 1.f);
    const float health = t.soldier->getComponent<Health>()->health;
    EXPECT_FLOAT_EQ(health, ducks ? 100.f : 70.f) << (ducks ? "ducked" : "stood");
  }
}

// A player behind a chest-high wall with his head over it is in sight: a soldier who must see
// his mark fires at the head.
TEST(CoverPeek, AHeadOverACoverIsInSight) {
  Trench t;
  t.ai->requireLineOfSight = true;
  t.ai->chooseInSight = true;
  test::wall(t.engine, {0.f, 0.65f, 1.f}, {2.f, 1.3f, 0.3f}, "parapet");
  stepFor(t.engine, 3.f);
  EXPECT_GT(t.ai->shotsFired(), 0);
  test::wall(t.engine, {0.f, 2.f, 2.f}, {2.f, 4.f, 0.3f}, "wall");
  const int before = t.ai->shotsFired();
  stepFor(t.engine, 3.f);
  EXPECT_EQ(t.ai->shotsFired(), before) << "nothing of him shows over the high wall";
}

}  // namespace
}  // namespace cp::kit
