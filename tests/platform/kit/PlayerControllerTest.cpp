/*
 * Drives a player soldier through its PlayerController and checks what reaches the motor, the
 * inventory and the grenades. Input is a held flag for fire plus one-off requests, and both take
 * effect during the next engine step, so tests set them, step, and then look. The Controls fixture
 * gives most tests the same scene, and its target records each hit it takes. Equipping is the
 * exception to the stepping rule: equipWeapon answers and switches at once.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"

namespace cp::kit {
namespace {

using test::RecordingHealth;
using test::stepFor;

// The player at the origin, the camera behind its shoulder looking at a target ten ahead.
struct Controls {
  Engine engine;
  GameObject* player = nullptr;
  PlayerController* controller = nullptr;
  CharacterMotor* motor = nullptr;
  Inventory* inventory = nullptr;
  RecordingHealth* target = nullptr;

  Controls() {
    SoldierParams sp;
    GunParams rifle;
    rifle.fireRate = 6.f;
    // Without a projectile a hit lands in the frame of its shot, so shots and recorded hits can be
    // compared directly.
    rifle.useProjectile = false;
    rifle.spread = 0.f;
    GunParams pistol = pistolParams();
    pistol.useProjectile = false;
    sp.guns = {rifle, pistol};
    player = &buildPlayerSoldier(engine, sp);
    controller = player->getComponent<PlayerController>();
    motor = player->getComponent<CharacterMotor>();
    inventory = player->getComponent<Inventory>();
    target = &test::target(engine, {0, 1.2f, 10}, 0.5f);
    // The target has to survive every shot the tests fire at it.
    target->maxHealth = target->health = 1e6f;
    test::cameraLookingAt(engine, {0, 1.2f, -2}, {0, 1.2f, 10});
    engine.step(test::kStep);
  }
  // Counts for the gun in hand only, so the number changes meaning after a switch of weapon.
  int shots() const { return inventory->equipped()->shotsFired(); }
};

TEST(PlayerController, HeldFireShootsAtTheGunsRateUntilReleased) {
  Controls c;
  c.controller->fireInput = true;
  stepFor(c.engine, 1.f);
  // Six shots a second is one every ten frames, so 60 frames hold six: the first at once and the
  // last around frame 51.
  EXPECT_EQ(c.shots(), 6);
  EXPECT_EQ(static_cast<int>(c.target->deals.size()), 6);
  c.controller->fireInput = false;
  stepFor(c.engine, 1.f);
  EXPECT_EQ(c.shots(), 6);
}

TEST(PlayerController, NoFireWhilePausedOrDead) {
  Controls c;
  c.controller->fireInput = true;
  c.engine.setTimeScale(0.f);
  stepFor(c.engine, 1.f);
  EXPECT_EQ(c.shots(), 0);
  // Time runs again before the death, so the second half fails only if death does not stop the
  // fire. The fire input stays on throughout.
  c.engine.setTimeScale(1.f);
  c.motor->die();
  stepFor(c.engine, 1.f);
  EXPECT_EQ(c.shots(), 0);
  EXPECT_FALSE(c.controller->isZooming());
}

TEST(PlayerController, AimsTheMotorAtWhatTheCrosshairRestsOn) {
  Controls c;
  c.engine.step(test::kStep);
  EXPECT_EQ(c.motor->aimedObject(), &c.target->gameObject());
  // The target's centre is at z = 10 and its radius is 0.5, so the crosshair meets its near side
  // at 9.5.
  EXPECT_NEAR(c.controller->aimPoint().z, 9.5f, 1e-3f);
}

TEST(PlayerController, ReloadRequestRefillsTheClip) {
  Controls c;
  c.controller->fireInput = true;
  stepFor(c.engine, 0.5f);
  c.controller->fireInput = false;
  Gun* gun = c.inventory->equipped();
  // With a full clip the final check would pass without any reload.
  ASSERT_LT(gun->ammoInClip, gun->clipSize);
  c.controller->requestReload();
  c.engine.step(test::kStep);
  EXPECT_TRUE(gun->isReloading());
  stepFor(c.engine, gun->reloadTime + 0.1f);
  EXPECT_EQ(gun->ammoInClip, gun->clipSize);
}

TEST(PlayerController, EquipSwitchesTheActiveGunAndRefusesBadEntries) {
  Controls c;
  Gun* rifle = c.inventory->weapons[0].get();
  Gun* pistol = c.inventory->weapons[1].get();
  EXPECT_TRUE(rifle->gameObject().activeSelf());
  EXPECT_FALSE(pistol->gameObject().activeSelf());
  ASSERT_TRUE(c.controller->equipWeapon(1));
  EXPECT_FALSE(rifle->gameObject().activeSelf());
  EXPECT_TRUE(pistol->gameObject().activeSelf());
  EXPECT_EQ(c.motor->gun(), pistol);
  // Two guns make 0 and 1 the only valid entries. A refused entry must leave the current gun in
  // hand.
  EXPECT_FALSE(c.controller->equipWeapon(2));
  EXPECT_FALSE(c.controller->equipWeapon(-1));
  EXPECT_EQ(c.motor->gun(), pistol);
  ASSERT_TRUE(c.controller->equipWeapon(*rifle));
  EXPECT_EQ(c.inventory->equippedIndex(), 0);
}

// Finds the first active grenade among the scene's roots, or null if there is none. Inactive
// templates are passed over. It does not ask whether the grenade has landed, so one lying on the
// ground is returned as well.
Grenade* flyingGrenade(Engine& engine) {
  for (GameObject* root : engine.roots()) {
    if (auto* g = root->getComponent<Grenade>(); g && root->activeInHierarchy()) return g;
  }
  return nullptr;
}

TEST(PlayerController, AGrenadeInHandSilencesTheGunAndTheFirePressThrowsIt) {
  Controls c;
  c.controller->requestTakeGrenade();
  c.engine.step(test::kStep);
  ASSERT_TRUE(c.motor->holdsGrenade());
  // The fire press with a grenade in hand: fire on, then the throw.
  c.controller->fireInput = true;
  c.controller->requestThrowGrenade();
  c.engine.step(test::kStep);
  EXPECT_FALSE(c.motor->holdsGrenade());
  Grenade* grenade = flyingGrenade(c.engine);
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->thrower.get(), c.player);
  stepFor(c.engine, 0.5f);
  EXPECT_EQ(c.shots(), 0);  // still the same press
  // A step with fire off has to pass before the gun is released from the press that threw the
  // grenade.
  c.controller->fireInput = false;
  c.engine.step(test::kStep);
  c.controller->fireInput = true;
  c.engine.step(test::kStep);
  EXPECT_EQ(c.shots(), 1);
}

TEST(PlayerController, TheThrowComesDownOnTheCrosshairPointAndBlowsOnItsFuse) {
  Engine engine;
  SoldierParams sp;
  GameObject& player = buildPlayerSoldier(engine, sp);
  auto* controller = player.getComponent<PlayerController>();
  // Half the 0.1 thickness above a centre at -0.05 puts the ground's top at exactly y = 0.
  test::wall(engine, {0, -0.05f, 0}, {60, 0.1f, 60}, "ground");
  test::cameraLookingAt(engine, {0, 1.6f, -2}, {0, 0, 12});
  // The ball stands close to where the grenade should land but clear of the camera's line, which
  // passes about 0.55 from its centre against a radius of 0.5. The aim point is thus on the ground
  // and not on the ball.
  RecordingHealth& victim = test::target(engine, {0, 0.5f, 12.5f});
  engine.step(test::kStep);
  // Saved before the throw, as the landing is compared with the point aimed at then.
  const glm::vec3 point = controller->aimPoint();
  controller->requestTakeGrenade();
  controller->requestThrowGrenade();
  engine.step(test::kStep);
  Grenade* grenade = flyingGrenade(engine);
  ASSERT_NE(grenade, nullptr);
  stepFor(engine, controller->grenadeFlightTime + 0.1f);
  ASSERT_TRUE(grenade->landed());
  EXPECT_LT(glm::length(grenade->transform().position() - point), 0.4f);
  // The grenade has landed but its fuse is still burning, so nothing is hurt yet. Its pointer is
  // not used after this, because the blast removes it.
  EXPECT_TRUE(victim.deals.empty());
  stepFor(engine, 1.f);
  EXPECT_EQ(victim.deals.size(), 1u);
}

}  // namespace
}  // namespace cp::kit
