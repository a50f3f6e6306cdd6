#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/Gun.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/Projectile.h"

namespace cp::kit {
namespace {

using test::RecordingHealth;
using test::stepFor;

// A gun on its own object with no camera: it shoots along its forward axis.
Gun& bareGun(Engine& engine, float fireRate, int clip, int reserve, float reloadTime) {
  auto& gun = engine.createObject("gun").addComponent<Gun>();
  gun.fireRate = fireRate;
  gun.clipSize = gun.ammoInClip = clip;
  gun.reserveAmmo = reserve;
  gun.reloadTime = reloadTime;
  return gun;
}

// Holds the trigger: a frame, then a pull, `frames` times.
int holdTrigger(Engine& engine, Gun& gun, int frames) {
  int shots = 0;
  for (int i = 0; i < frames; ++i) {
    engine.step(test::kStep);
    shots += gun.fire() ? 1 : 0;
  }
  return shots;
}

TEST(Gun, HeldFireKeepsTheFireRate) {
  Engine engine;
  Gun& gun = bareGun(engine, 10.f, 1000, 0, 1.f);
  EXPECT_EQ(holdTrigger(engine, gun, 60), 10);
  EXPECT_EQ(holdTrigger(engine, gun, 120), 20);
  EXPECT_EQ(gun.ammoInClip, 1000 - 30);
  // Released for a while, the next press fires at once.
  stepFor(engine, 1.f);
  EXPECT_EQ(holdTrigger(engine, gun, 1), 1);
}

TEST(Gun, EmptyClipReloadsFromTheReserveAfterTheReloadTime) {
  Engine engine;
  Gun& gun = bareGun(engine, 100.f, 5, 7, 0.5f);
  EXPECT_EQ(holdTrigger(engine, gun, 12), 5);  // one shot a frame until empty, at frame 5
  EXPECT_TRUE(gun.isReloading());
  EXPECT_EQ(gun.ammoInClip, 0);
  stepFor(engine, 21 * test::kStep);  // frame 33: 28 frames into a 30-frame reload
  EXPECT_TRUE(gun.isReloading());
  EXPECT_FALSE(gun.fire());
  stepFor(engine, 4 * test::kStep);
  EXPECT_FALSE(gun.isReloading());
  EXPECT_EQ(gun.ammoInClip, 5);
  EXPECT_EQ(gun.reserveAmmo, 2);

  EXPECT_EQ(holdTrigger(engine, gun, 12), 5);
  stepFor(engine, 0.6f);
  EXPECT_EQ(gun.ammoInClip, 2);
  EXPECT_EQ(gun.reserveAmmo, 0);
  EXPECT_EQ(holdTrigger(engine, gun, 60), 2);
  EXPECT_FALSE(gun.reload());
  EXPECT_EQ(gun.ammoInClip, 0);
}

TEST(Gun, ReloadTopsUpOnlyWhatIsMissingAndStopsWhenPutAway) {
  Engine engine;
  Gun& gun = bareGun(engine, 100.f, 10, 50, 0.5f);
  EXPECT_FALSE(gun.reload());  // full
  holdTrigger(engine, gun, 3);
  ASSERT_EQ(gun.ammoInClip, 7);
  ASSERT_TRUE(gun.reload());
  EXPECT_FALSE(gun.reload());  // already reloading
  gun.gameObject().setActive(false);
  EXPECT_FALSE(gun.isReloading());
  gun.gameObject().setActive(true);
  EXPECT_EQ(gun.ammoInClip, 7);
  ASSERT_TRUE(gun.reload());
  stepFor(engine, 0.55f);
  EXPECT_EQ(gun.ammoInClip, 10);
  EXPECT_EQ(gun.reserveAmmo, 47);

  gun.unlimitedReserve = true;
  gun.reserveAmmo = 0;
  EXPECT_EQ(holdTrigger(engine, gun, 20), 10);
  stepFor(engine, 0.6f);
  EXPECT_EQ(gun.ammoInClip, 10);
  EXPECT_EQ(gun.reserveAmmo, 0);
}

TEST(Gun, PausedGameTimeHoldsFireAndReload) {
  Engine engine;
  Gun& gun = bareGun(engine, 10.f, 3, 10, 0.5f);
  engine.setTimeScale(0.f);
  EXPECT_EQ(holdTrigger(engine, gun, 60), 1);  // the first shot, then the cooldown never ends
  gun.ammoInClip = 0;
  gun.reload();
  stepFor(engine, 2.f);
  EXPECT_TRUE(gun.isReloading());
}

// A shooter and a target soldier ten units ahead, camera behind the shooter's shoulder.
struct ShootingRange {
  Engine engine;
  GameObject* shooter = nullptr;
  GameObject* target = nullptr;
  Gun* gun = nullptr;
  RecordingHealth* health = nullptr;

  explicit ShootingRange(bool useProjectile) {
    KitTypes types;
    types.useHealth<RecordingHealth>();
    SoldierParams sp;
    sp.character.name = "shooter";
    sp.guns[0].useProjectile = useProjectile;
    sp.guns[0].spread = 0.f;
    shooter = &buildPlayerSoldier(engine, sp, types);
    CharacterParams tp;
    tp.name = "target";
    tp.position = {0, 0, 10};
    target = &buildCivilian(engine, tp, types);
    gun = shooter->getComponent<Inventory>()->equipped();
    health = target->getComponent<RecordingHealth>();
    engine.step(test::kStep);
  }

  void aimAt(float height) {
    test::cameraLookingAt(engine, {0, height, -2}, {0, height, 10});
    engine.step(test::kStep);
  }
};

struct ZoneCase {
  const char* name;
  float height;
  bool isHead;
  float damage;
};

class HitZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(HitZones, TheColliderMetFirstDecidesHeadOrBody) {
  const ZoneCase& c = GetParam();
  ShootingRange range(false);
  range.aimAt(c.height);
  ASSERT_TRUE(range.gun->fire());
  ASSERT_TRUE(range.gun->lastShotHit());
  ASSERT_EQ(range.health->deals.size(), 1u);
  EXPECT_EQ(range.health->deals[0].isHead, c.isHead);
  EXPECT_FLOAT_EQ(range.health->deals[0].amount, c.damage);
  EXPECT_EQ(range.health->lastHit().attacker.get(), range.shooter);
}

// The civilian's head zone multiplies a 34-point gun by 3.
INSTANTIATE_TEST_SUITE_P(Gun, HitZones,
                         ::testing::Values(ZoneCase{"head", 1.66f, true, 102.f},
                                           ZoneCase{"chest", 1.2f, false, 34.f},
                                           ZoneCase{"knees", 0.4f, false, 34.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gun, ShotsPassThroughTheShootersOwnBody) {
  ShootingRange range(false);
  // The camera ray starts behind the shooter and runs straight through its capsule and head.
  range.aimAt(1.0f);
  ASSERT_TRUE(range.gun->fire());
  ASSERT_TRUE(range.gun->lastShotHit());
  EXPECT_EQ(range.gun->lastRaycastHit().object, range.target);
}

TEST(Gun, ProjectileCopyFliesFromTheMuzzleAndDeliversOnArrival) {
  ShootingRange range(true);
  range.aimAt(1.2f);
  Projectile* templ = range.gun->projectileTemplate->getComponent<Projectile>();
  ASSERT_NE(templ, nullptr);
  ASSERT_TRUE(range.gun->fire());
  EXPECT_TRUE(range.health->deals.empty());  // the projectile carries the hit

  GameObject* shot = nullptr;
  for (GameObject* root : range.engine.roots()) {
    if (root->name() == "Projectile") shot = root;
  }
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->activeSelf());
  EXPECT_FALSE(range.gun->projectileTemplate->activeSelf());
  auto* p = shot->getComponent<Projectile>();
  const glm::vec3 muzzle = range.gun->muzzlePosition();
  EXPECT_NEAR(glm::length(shot->transform().position() - muzzle), 0.f, 1e-4f);
  EXPECT_NEAR(p->distance, glm::length(range.gun->lastRaycastHit().point - muzzle), 1e-4f);
  EXPECT_EQ(p->target.get(), range.target);

  const float flight = p->distance / p->speed;
  stepFor(range.engine, flight * 0.8f);
  EXPECT_TRUE(range.health->deals.empty());
  stepFor(range.engine, flight * 0.4f + 2 * test::kStep);
  ASSERT_EQ(range.health->deals.size(), 1u);
  EXPECT_FALSE(range.health->deals[0].isHead);
}

// A copy that has landed rests inactive with the gun and flies the next shot: firing copies the
// template only while every copy is still in flight.
TEST(Gun, ALandedProjectileIsTheNextShotsCopy) {
  ShootingRange range(true);
  range.aimAt(1.2f);
  // Slow enough that a second shot leaves while the first is still on its way.
  range.gun->projectileTemplate->getComponent<Projectile>()->speed = 2.f;
  auto copies = [&] {
    std::vector<GameObject*> out;
    for (GameObject* root : range.engine.roots()) {
      if (root->name() == "Projectile") out.push_back(root);
    }
    return out;
  };
  ASSERT_TRUE(range.gun->fire());
  const std::vector<GameObject*> first = copies();
  ASSERT_EQ(first.size(), 1u);
  const float flight = first[0]->getComponent<Projectile>()->distance / 2.f;
  stepFor(range.engine, flight * 2.f + 0.5f);
  ASSERT_EQ(range.health->deals.size(), 1u);
  EXPECT_FALSE(first[0]->activeSelf()) << "back with the gun, not destroyed";

  ASSERT_TRUE(range.gun->fire());
  EXPECT_EQ(copies(), first);
  EXPECT_TRUE(first[0]->activeSelf());
  EXPECT_FALSE(first[0]->getComponent<Projectile>()->delivered()) << "a fresh flight";
  stepFor(range.engine, std::min(0.5f, flight * 0.5f));
  ASSERT_TRUE(range.gun->fire());  // the first is still flying: a second copy
  EXPECT_EQ(copies().size(), 2u);
  stepFor(range.engine, flight * 2.f + 0.5f);
  EXPECT_EQ(range.health->deals.size(), 3u);
}

// The game's hook: pick another template for a particular shot, or none to land at once.
class ChoosyGun : public Gun {
 public:
  Ref<GameObject> special;
  int choices = 0;
  GameObject* chooseProjectile(const physics::RaycastHit& hit) override {
    ++choices;
    return hit.object->name() == "Head" ? special.get() : nullptr;
  }
};

TEST(Gun, ChooseProjectileHookPicksTheTemplatePerShot) {
  Engine engine;
  KitTypes types;
  types.useGun<ChoosyGun>().useHealth<RecordingHealth>();
  SoldierParams sp;
  sp.guns[0].spread = 0.f;
  GameObject& shooter = buildPlayerSoldier(engine, sp, types);
  CharacterParams tp;
  tp.position = {0, 0, 10};
  GameObject& target = buildCivilian(engine, tp, types);
  auto* gun = static_cast<ChoosyGun*>(shooter.getComponent<Inventory>()->equipped());
  GameObject& special = engine.createObject("Special");
  special.setActive(false);
  special.addComponent<Projectile>().speed = 1000.f;
  gun->special = special;
  auto* health = target.getComponent<RecordingHealth>();

  Camera& camera = test::cameraLookingAt(engine, {0, 1.2f, -2}, {0, 1.2f, 10});
  engine.step(test::kStep);
  ASSERT_TRUE(gun->fire());
  EXPECT_EQ(health->deals.size(), 1u);  // body: no projectile, landed at once
  camera.transform().setPosition({0, 1.66f, -2});
  camera.transform().lookAt({0, 1.66f, 10});
  stepFor(engine, 0.5f);
  ASSERT_TRUE(gun->fire());
  EXPECT_EQ(health->deals.size(), 1u);
  stepFor(engine, 0.1f);
  ASSERT_EQ(health->deals.size(), 2u);
  EXPECT_TRUE(health->deals[1].isHead);
  EXPECT_EQ(gun->choices, 2);
}

}  // namespace
}  // namespace cp::kit
