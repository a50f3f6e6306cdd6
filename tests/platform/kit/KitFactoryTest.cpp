#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterLook.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/Cover.h"
#include "platform/kit/GunModel.h"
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
  // Stays at -1 until awake() runs, so a check can tell a hook that did not run from one that ran
  // too early and saw the default.
  float maxSeenOnAwake = -1.f;
  void awake() override { maxSeenOnAwake = maxHealth; }
};
// Empty on purpose, like the four below: the type itself is what the dynamic_casts look for.
class GameGun : public Gun {};
class GameProjectile : public Projectile {};
class GameAI : public EnemyAI {};
class GameBar : public HealthBar {};
class GameCamera : public FollowCamera {};

// Each call registers one subclass and can be chained to the next. Tests that leave this argument
// out get the kit's own types.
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
  // Two guns with the second equipped, so that the test can tell a chosen index from a default of
  // 0.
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
  // The lookup goes by the base class, as mission code would do it; the cast then shows that the
  // game's subclass was built.
  auto* health = dynamic_cast<GameHealth*>(soldier.getComponent<Health>());
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->maxSeenOnAwake, 150.f);  // fields were set before it woke

  auto* inventory = soldier.getComponent<Inventory>();
  ASSERT_EQ(inventory->count(), 2);
  EXPECT_EQ(inventory->equippedIndex(), 1);
  // The gun not in hand is switched off itself. The equipped one is checked through the hierarchy,
  // which also needs the objects above it to be active.
  EXPECT_FALSE(inventory->weapons[0]->gameObject().activeSelf());
  EXPECT_TRUE(inventory->weapons[1]->gameObject().activeInHierarchy());
  EXPECT_NE(dynamic_cast<GameGun*>(inventory->weapons[0].get()), nullptr);
  // Looked up through the gun that is put away: its rounds must be ready, and of the game's type,
  // before it is ever drawn.
  GameObject* templ = inventory->weapons[0]->projectileTemplate.get();
  ASSERT_NE(templ, nullptr);
  EXPECT_FALSE(templ->activeSelf());
  EXPECT_NE(dynamic_cast<GameProjectile*>(templ->getComponent<Projectile>()), nullptr);
  EXPECT_FALSE(soldier.getComponent<PlayerController>()->grenadeTemplate->activeSelf());

  // Head shots depend on this child: its HitZone is what marks a hit as one to the head.
  Transform* head = soldier.transform().findChild("Head");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->gameObject().getComponent<HitZone>(), nullptr);
  EXPECT_TRUE(head->gameObject().getComponent<HitZone>()->isHead());
  // He stands at y 0, so this is the head's height above his feet.
  EXPECT_NEAR(soldier.getComponent<CharacterMotor>()->headPosition().y, 1.66f, 1e-4f);
}

// A gun with a model is drawn as its parts under "Model", its flash at the barrel's end, and
// the parts go down with the body that holds it; the shots still leave from the gun's muzzle.
TEST(KitFactory, AModelledGunIsDrawnAsItsPartsAndFallsWithItsHolder) {
  Engine engine;
  engine.setDrawn(true);
  SoldierParams p;
  GunParams gun;
  GunModel::Piece receiver;
  receiver.size = {0.06f, 0.1f, 0.3f};
  GunModel::Piece barrel;
  barrel.part = GunModel::Part::barrel;
  barrel.kind = GunModel::Kind::cylinder;
  barrel.size = {0.03f, 0.03f, 0.5f};
  // The centre of a barrel 0.5 long, so its far end lies at z 0.35 + 0.25 = 0.6.
  barrel.at = {0.f, 0.02f, 0.35f};
  GunModel::Piece grip;
  grip.part = GunModel::Part::grip;
  grip.pitch = 15.f;
  grip.at = {0.f, -0.08f, -0.05f};
  // The children under the model keep this order, which is why the barrel is child 1 below.
  gun.model.pieces = {receiver, barrel, grip};
  p.guns = {gun};
  p.grenadeTemplate = false;
  GameObject& soldier = buildPlayerSoldier(engine, p, gameTypes());
  // The gun was given no name here, so this lookup depends on the default one in GunParams.
  Transform* held = soldier.transform().findChild("Gun:Rifle");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->gameObject().getComponent<Shape>(), nullptr) << "no box beside the parts";
  Transform* model = held->findChild(GunModel::kModelName);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->childCount(), 3);
  EXPECT_EQ(model->child(1).gameObject().name(), "barrel");
  const Shape* barrelShape = model->child(1).gameObject().getComponent<Shape>();
  ASSERT_NE(barrelShape, nullptr);
  EXPECT_EQ(barrelShape->kind, Shape::Kind::Cylinder);
  const Transform* muzzle = held->findChild("Muzzle");
  ASSERT_NE(muzzle, nullptr);
  // The muzzle keeps the offset from the parameters whatever the model looks like; the flash below
  // it is what moves to the barrel's end.
  EXPECT_EQ(muzzle->localPosition(), gun.muzzleOffset);
  const Transform* flash = muzzle->findChild("MuzzleFlash");
  ASSERT_NE(flash, nullptr);
  // The barrel's height of 0.02 and its end at 0.6, added without turning them, which is right
  // only while the held gun has no rotation.
  const glm::vec3 barrelEnd = held->position() + glm::vec3(0.f, 0.02f, 0.6f);
  EXPECT_NEAR(glm::distance(flash->position(), barrelEnd), 0.f, 1e-5f);

  // Dead and fallen: every part is drawn where the fall takes the point it is placed at, as
  // the arms are.
  const auto drawn = [](const Transform& t) {
    // The shape's pose is applied on top of the transform, so this gives the place where the part
    // is drawn, which can differ from the transform's own position.
    const Shape* shape = t.gameObject().getComponent<Shape>();
    return glm::vec3(t.localToWorldMatrix() * shape->pose * glm::vec4(0.f, 0.f, 0.f, 1.f));
  };
  // Taken while he still stands, as the frame in which the fall is worked out.
  const glm::mat4 root = soldier.transform().localToWorldMatrix();
  soldier.getComponent<CharacterMotor>()->die();
  test::stepFor(engine, 1.f);
  // Read from right to left: take a world point into the soldier's frame, tip it over by the full
  // 90 degrees, and bring it back to the world. With the soldier at the origin and unturned this
  // is the fall matrix alone.
  const glm::mat4 fall =
      root * CharacterPose::fallMatrix(90.f, soldier.getComponent<CharacterLook>()->radius) *
      glm::inverse(root);
  // The fall moves the drawn pose and leaves the transforms upright, so piece.position() is still
  // the standing place and the fall has to be applied to it to get the expected one.
  for (int i = 0; i < model->childCount(); ++i) {
    const Transform& piece = model->child(i);
    const glm::vec3 expected = glm::vec3(fall * glm::vec4(piece.position(), 1.f));
    EXPECT_NEAR(glm::distance(drawn(piece), expected), 0.f, 1e-4f) << piece.gameObject().name();
  }
  // The arm goes through the same check, so that gun and body cannot drift apart in the fall.
  const Transform* arm = soldier.transform().findChild("ArmR");
  EXPECT_NEAR(glm::distance(drawn(*arm), glm::vec3(fall * glm::vec4(arm->position(), 1.f))), 0.f,
              1e-4f);
  // Tipping over backwards turns height above the feet into distance behind them, so a barrel held
  // more than a unit up ends beyond z -1.
  EXPECT_LT(drawn(model->child(1)).z, -1.f) << "the barrel went down with him, behind his feet";
}

TEST(KitFactory, InsideASceneBuildFieldsAreSetBeforeTheHooksRun) {
  Engine engine;
  // Declared outside the scope because the checks have to wait until the scope has closed.
  GameObject* built = nullptr;
  {
    // Holds back the hooks of what is built while it is open, so the fields can be filled in
    // first.
    Engine::BuildScope scope(engine);
    CharacterParams p;
    p.maxHealth = p.health = 70.f;
    EnemyParams ep;
    ep.character = p;
    built = &buildEnemy(engine, ep, gameTypes());
  }
  auto* health = dynamic_cast<GameHealth*>(built->getComponent<Health>());
  ASSERT_NE(health, nullptr);
  // 70 is the value from the parameters; -1 would mean that the health had not woken by now.
  EXPECT_FLOAT_EQ(health->maxSeenOnAwake, 70.f);
  EXPECT_NE(dynamic_cast<GameAI*>(built->getComponent<EnemyAI>()), nullptr);
}

// An enemy's parts refer to each other, so a copy has to point at its own gun and templates, while
// links that lead out of the copied tree stay as they are.
TEST(KitFactory, AnInactiveEnemyTemplateCopiesIntoAWorkingEnemy) {
  Engine engine;
  CharacterParams pp;
  pp.name = "player";
  GameObject& player = buildCivilian(engine, pp);
  EnemyParams ep;
  // Inactive, so that the template neither moves nor shoots while its copy does.
  ep.character.active = false;
  ep.character.position = {0, 0, 6};
  ep.ai.targets = {player};
  ep.ai.reactionTime = 0.f;
  ep.ai.fireRate = 2.f;
  ep.ai.accuracy = ep.ai.accuracyAtRange = 1.f;
  GameObject& templ = buildEnemy(engine, ep);
  GameObject& copy = engine.instantiate(templ);
  // The copy starts inactive like its template and has to be switched on.
  copy.setActive(true);

  Gun* copyGun = copy.getComponent<Inventory>()->equipped();
  ASSERT_NE(copyGun, nullptr);
  // If these links still led to the template, the copy would shoot with an inactive gun that is
  // not its own.
  EXPECT_TRUE(copyGun->gameObject().transform().isChildOf(copy.transform()));
  EXPECT_TRUE(copyGun->projectileTemplate->transform().isChildOf(copy.transform()));
  auto* ai = copy.getComponent<EnemyAI>();
  EXPECT_TRUE(ai->projectileTemplate->transform().isChildOf(copy.transform()));
  ASSERT_EQ(ai->targets.size(), 1u);
  EXPECT_EQ(ai->targets[0].get(), &player);  // outside the copied tree: unchanged

  test::stepFor(engine, 1.2f);
  // With no reaction time, 2 shots a second and full accuracy, 1.2 s is enough for two hits.
  EXPECT_GE(ai->hitsLanded(), 2);
  EXPECT_LT(player.getComponent<Health>()->health, 100.f);
  // The template must not have fired, which shows that the hits came from the copy.
  EXPECT_EQ(templ.getComponent<EnemyAI>()->shotsFired(), 0);
}

TEST(KitFactory, ThePrisonLockBreaksUnderFire) {
  Engine engine;
  PrisonLockParams p;
  p.position = {0, 1, 5};
  // One shot takes 34, so the first leaves 60 - 34 = 26 and the second breaks the lock.
  p.health = 60.f;
  GameObject& lock = buildPrisonLock(engine, p, gameTypes());
  SoldierParams sp;
  // Instant hits, so the damage can be read straight after fire(); no spread, so each shot goes
  // where it is aimed.
  sp.guns[0].useProjectile = false;
  sp.guns[0].spread = 0.f;
  GameObject& player = buildPlayerSoldier(engine, sp);
  // The camera gives the aim, looking straight along z at the lock's centre.
  test::cameraLookingAt(engine, {0, 1, -2}, {0, 1, 5});
  engine.step(test::kStep);
  Gun* gun = player.getComponent<Inventory>()->equipped();
  ASSERT_TRUE(gun->fire());
  EXPECT_FLOAT_EQ(lock.getComponent<Health>()->health, 26.f);
  // Time for the gun to be ready again; fired at once, the next fire() could return false.
  test::stepFor(engine, 0.2f);
  ASSERT_TRUE(gun->fire());
  // The lock breaks the way a character dies, so its motor is what tells that it is broken.
  EXPECT_FALSE(lock.getComponent<CharacterMotor>()->isAlive());
  test::stepFor(engine, 0.2f);
  // fire() tells that a shot was made and lastShotHit() whether it struck something, so this one
  // must succeed and still hit nothing.
  ASSERT_TRUE(gun->fire());
  EXPECT_FALSE(gun->lastShotHit());  // the broken lock no longer stops shots
}

TEST(KitFactory, WidgetsAndCameraComeWiredToTheirTargets) {
  Engine engine;
  GameObject& soldier = buildPlayerSoldier(engine, SoldierParams{});
  auto* motor = soldier.getComponent<CharacterMotor>();
  // The camera follows the motor, while the health bar further down is given the soldier's object.
  FollowCamera& camera = buildFollowCamera(engine, CameraParams{}, motor, gameTypes());
  EXPECT_NE(dynamic_cast<GameCamera*>(&camera), nullptr);
  // Building the camera also makes it the engine's main one, with no further call.
  EXPECT_EQ(engine.mainCamera(), camera.camera());
  EXPECT_EQ(camera.target.get(), motor);
  HealthBar& bar = buildHealthBar(engine, WidgetParams{}, &soldier, gameTypes());
  EXPECT_NE(dynamic_cast<GameBar*>(&bar), nullptr);
  EXPECT_EQ(bar.target.get(), &soldier);
  ASSERT_TRUE(bar.fill);
  // The fill has to hang under its own bar, so that it moves and goes away with it.
  EXPECT_TRUE(bar.fill->transform().isChildOf(bar.transform()));

  CoverParams cp;
  // Placed 1.2 ahead of the soldier, near enough for his search to find it.
  cp.position = {0, 0.55f, 1.2f};
  GameObject& cover = buildCover(engine, cp);
  EXPECT_NE(cover.getComponent<Cover>(), nullptr);
  // Asks for a search without delay; it is the step after it that carries the search out and sets
  // the motor's cover.
  motor->requestImmediateCoverSearch();
  engine.step(test::kStep);
  EXPECT_EQ(motor->cover(), cover.getComponent<Cover>());
}

}  // namespace
}  // namespace cp::kit
