#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/engine/Shape.h"
#include "platform/kit/Cover.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PlayerInput.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Animator.h"

namespace cp::kit {
namespace {

// Game-side subclasses, each noting that it was the one built and what it saw on waking.
class GameHealth : public Health {
 public:
  float maxSeenOnAwake = -1.f;
  void awake() override { maxSeenOnAwake = maxHealth; }
};
class GameGun : public Gun {};
class GameProjectile : public Projectile {};
class GameAI : public EnemyAI {};
class GameBar : public HealthBar {};
class GameCamera : public FollowCamera {};

KitTypes gameTypes() {
  KitTypes types;
  types.useHealth<GameHealth>()
      .useGun<GameGun>()
      .useProjectile<GameProjectile>()
      .useEnemyAI<GameAI>()
      .useHealthBar<GameBar>()
      .useFollowCamera<GameCamera>();
  return types;
}

TEST(KitFactory, PlayerSoldierHasEveryPartTheMissionLooksUp) {
  Engine engine;
  SoldierParams p;
  p.character.name = "Soldier";
  p.character.position = {3, 0, 4};
  p.character.maxHealth = p.character.health = 150.f;
  p.guns = {GunParams{}, pistolParams()};
  p.equipped = 1;
  GameObject& soldier = buildPlayerSoldier(engine, p, gameTypes());
  EXPECT_TRUE(soldier.activeSelf());
  EXPECT_EQ(soldier.transform().position(), glm::vec3(3, 0, 4));
  for (bool present :
       {soldier.getComponent<CharacterMotor>() != nullptr,
        soldier.getComponent<PlayerController>() != nullptr,
        soldier.getComponent<PlayerInput>() != nullptr,
        soldier.getComponent<physics::RigidBody>() != nullptr,
        soldier.getComponent<physics::CapsuleCollider>() != nullptr,
        soldier.getComponent<Animator>() != nullptr, soldier.getComponent<Shape>() != nullptr}) {
    EXPECT_TRUE(present);
  }
  auto* health = dynamic_cast<GameHealth*>(soldier.getComponent<Health>());
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->maxSeenOnAwake, 150.f);  // fields were set before it woke

  auto* inventory = soldier.getComponent<Inventory>();
  ASSERT_EQ(inventory->count(), 2);
  EXPECT_EQ(inventory->equippedIndex(), 1);
  EXPECT_FALSE(inventory->weapons[0]->gameObject().activeSelf());
  EXPECT_TRUE(inventory->weapons[1]->gameObject().activeInHierarchy());
  EXPECT_NE(dynamic_cast<GameGun*>(inventory->weapons[0].get()), nullptr);
  GameObject* templ = inventory->weapons[0]->projectileTemplate.get();
  ASSERT_NE(templ, nullptr);
  EXPECT_FALSE(templ->activeSelf());
  EXPECT_NE(dynamic_cast<GameProjectile*>(templ->getComponent<Projectile>()), nullptr);
  EXPECT_FALSE(soldier.getComponent<PlayerController>()->grenadeTemplate->activeSelf());

  Transform* head = soldier.transform().findChild("Head");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->gameObject().getComponent<HitZone>(), nullptr);
  EXPECT_TRUE(head->gameObject().getComponent<HitZone>()->isHead());
  EXPECT_NEAR(soldier.getComponent<CharacterMotor>()->headPosition().y, 1.66f, 1e-4f);
}

TEST(KitFactory, InsideASceneBuildFieldsAreSetBeforeTheHooksRun) {
  Engine engine;
  GameObject* built = nullptr;
  {
    Engine::BuildScope scope(engine);
    CharacterParams p;
    p.maxHealth = p.health = 70.f;
    EnemyParams ep;
    ep.character = p;
    built = &buildEnemy(engine, ep, gameTypes());
  }
  auto* health = dynamic_cast<GameHealth*>(built->getComponent<Health>());
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->maxSeenOnAwake, 70.f);
  EXPECT_NE(dynamic_cast<GameAI*>(built->getComponent<EnemyAI>()), nullptr);
}

TEST(KitFactory, AnInactiveEnemyTemplateCopiesIntoAWorkingEnemy) {
  Engine engine;
  CharacterParams pp;
  pp.name = "player";
  GameObject& player = buildCivilian(engine, pp);
  EnemyParams ep;
  ep.character.active = false;
  ep.character.position = {0, 0, 6};
  ep.ai.targets = {player};
  ep.ai.reactionTime = 0.f;
  ep.ai.fireRate = 2.f;
  ep.ai.accuracy = ep.ai.accuracyAtRange = 1.f;
  GameObject& templ = buildEnemy(engine, ep);
  GameObject& copy = engine.instantiate(templ);
  copy.setActive(true);

  Gun* copyGun = copy.getComponent<Inventory>()->equipped();
  ASSERT_NE(copyGun, nullptr);
  EXPECT_TRUE(copyGun->gameObject().transform().isChildOf(copy.transform()));
  EXPECT_TRUE(copyGun->projectileTemplate->transform().isChildOf(copy.transform()));
  auto* ai = copy.getComponent<EnemyAI>();
  EXPECT_TRUE(ai->projectileTemplate->transform().isChildOf(copy.transform()));
  ASSERT_EQ(ai->targets.size(), 1u);
  EXPECT_EQ(ai->targets[0].get(), &player);  // outside the copied tree: unchanged

  test::stepFor(engine, 1.2f);
  EXPECT_GE(ai->hitsLanded(), 2);
  EXPECT_LT(player.getComponent<Health>()->health, 100.f);
  EXPECT_EQ(templ.getComponent<EnemyAI>()->shotsFired(), 0);
}

TEST(KitFactory, ThePrisonLockBreaksUnderFire) {
  Engine engine;
  PrisonLockParams p;
  p.position = {0, 1, 5};
  p.health = 60.f;
  GameObject& lock = buildPrisonLock(engine, p, gameTypes());
  SoldierParams sp;
  sp.guns[0].useProjectile = false;
  sp.guns[0].spread = 0.f;
  GameObject& player = buildPlayerSoldier(engine, sp);
  test::cameraLookingAt(engine, {0, 1, -2}, {0, 1, 5});
  engine.step(test::kStep);
  Gun* gun = player.getComponent<Inventory>()->equipped();
  ASSERT_TRUE(gun->fire());
  EXPECT_FLOAT_EQ(lock.getComponent<Health>()->health, 26.f);
  test::stepFor(engine, 0.2f);
  ASSERT_TRUE(gun->fire());
  EXPECT_FALSE(lock.getComponent<CharacterMotor>()->isAlive());
  test::stepFor(engine, 0.2f);
  ASSERT_TRUE(gun->fire());
  EXPECT_FALSE(gun->lastShotHit());  // the broken lock no longer stops shots
}

TEST(KitFactory, WidgetsAndCameraComeWiredToTheirTargets) {
  Engine engine;
  GameObject& soldier = buildPlayerSoldier(engine, SoldierParams{});
  auto* motor = soldier.getComponent<CharacterMotor>();
  FollowCamera& camera = buildFollowCamera(engine, CameraParams{}, motor, gameTypes());
  EXPECT_NE(dynamic_cast<GameCamera*>(&camera), nullptr);
  EXPECT_EQ(engine.mainCamera(), camera.camera());
  EXPECT_EQ(camera.target.get(), motor);
  HealthBar& bar = buildHealthBar(engine, WidgetParams{}, &soldier, gameTypes());
  EXPECT_NE(dynamic_cast<GameBar*>(&bar), nullptr);
  EXPECT_EQ(bar.target.get(), &soldier);
  ASSERT_TRUE(bar.fill);
  EXPECT_TRUE(bar.fill->transform().isChildOf(bar.transform()));

  CoverParams cp;
  cp.position = {0, 0.55f, 1.2f};
  GameObject& cover = buildCover(engine, cp);
  EXPECT_NE(cover.getComponent<Cover>(), nullptr);
  motor->requestImmediateCoverSearch();
  engine.step(test::kStep);
  EXPECT_EQ(motor->cover(), cover.getComponent<Cover>());
}

}  // namespace
}  // namespace cp::kit
