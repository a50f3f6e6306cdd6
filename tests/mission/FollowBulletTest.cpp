#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <memory>

#include "mission/CharacterHealth.h"
#include "mission/FollowBulletGun.h"
#include "mission/FollowBulletProjectile.h"
#include "mission/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/KitParams.h"
#include "platform/kit/KitTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Animator.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A gun on a bare stand looking down +z (no camera: shots follow the gun's forward axis), a
// row of enemies in front of it, and a mission controller whose HUD the shot hides.
class Range {
 public:
  Range() {
    GameOptions options;
    options.dataDir = dir_.path();
    game_ = std::make_unique<Game>(options);
    GameObject& controller = engine().createObject("GamePlay");
    gamePlay_ = &controller.addComponent<GamePlay>();
    // Only the controller's handlers are wanted here, not its mission set-up.
    gamePlay_->setEnabled(false);
    hud_ = &engine().createObject("HudButtons");
    gamePlay_->enableDisableObjects.emplace_back(hud_);
    types_.useHealth<CharacterHealth>()
        .useGun<FollowBulletGun>()
        .useProjectile<FollowBulletProjectile>();
  }

  Engine& engine() { return game_->engine(); }
  GameConstantLocal& constants() { return game_->constants(); }
  GameObject& hud() { return *hud_; }
  GamePlay& gamePlay() { return *gamePlay_; }

  // A gun on its own stand at x, with a follow-bullet template flying at 10 units a second.
  FollowBulletGun& gun(float x) {
    GameObject& stand = engine().createObject("Stand");
    stand.transform().setPosition({x, 0.f, 0.f});
    kit::GunParams params;
    params.spread = 0.f;
    auto& gun =
        static_cast<FollowBulletGun&>(kit::buildGun(engine(), stand.transform(), params, types_));
    GameObject& follow = engine().instantiate(*gun.projectileTemplate, &gun.transform());
    follow.setName("BulletFollow");
    auto* projectile = follow.getComponent<FollowBulletProjectile>();
    projectile->FollowBullet = true;
    projectile->speed = kit::Projectile::kDefaultSpeed;
    projectile->bullet = engine().createObject("Bullet", &follow.transform());
    follow.addComponent<AudioSource>();
    gun.BulletFollow = follow;
    gun.gameObject().setActive(true);
    return gun;
  }

  // An enemy standing `z` in front of the gun at x.
  CharacterHealth& enemy(float x, float z) {
    kit::EnemyParams params;
    params.character.position = {x + 0.25f, 0.f, z};
    GameObject& e = kit::buildEnemy(engine(), params, types_);
    auto* health = e.getComponent<CharacterHealth>();
    health->IsEnemy = true;
    e.addComponent<Animator>();
    return *health;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(kFrame);
  }
  // Fires once in a frame of its own, as the controller would.
  void fire(FollowBulletGun& gun) {
    frames(30);  // cooled down
    ASSERT_TRUE(gun.fire());
  }
  int followLines() {
    return static_cast<int>(game_->log().count(FollowBulletGun::kFollowCameraLine));
  }

 private:
  test::TempDir dir_;
  std::unique_ptr<Game> game_;
  GamePlay* gamePlay_ = nullptr;
  GameObject* hud_ = nullptr;
  kit::KitTypes types_;
};

FollowBulletProjectile* flyingFollowBullet(Engine& engine) {
  for (GameObject* root : engine.roots()) {
    if (root->name() != "BulletFollow") continue;
    auto* p = root->getComponent<FollowBulletProjectile>();
    if (p && root->activeSelf()) return p;
  }
  return nullptr;
}

TEST(FollowBullet, ChosenOnlyForTheLastEnemyAndOncePerGun) {
  Range range;
  FollowBulletGun& gun = range.gun(0.f);
  CharacterHealth& first = range.enemy(0.f, 6.f);

  // Two enemies left: a normal shot, time untouched.
  range.constants().lastEnemyCount = 2;
  range.fire(gun);
  EXPECT_EQ(range.followLines(), 0);
  EXPECT_EQ(range.engine().timeScale(), 1.f);
  EXPECT_TRUE(gun.shootOnceCheck);
  EXPECT_EQ(flyingFollowBullet(range.engine()), nullptr);

  // The last one: the follow bullet, the hit character frozen.
  range.constants().lastEnemyCount = 1;
  range.fire(gun);
  EXPECT_EQ(range.followLines(), 1);
  EXPECT_FALSE(gun.shootOnceCheck);
  ASSERT_NE(flyingFollowBullet(range.engine()), nullptr);
  EXPECT_FLOAT_EQ(range.engine().timeScale(), FollowBulletProjectile::kSlowTimeScale);
  GameObject& body = first.gameObject();
  EXPECT_FALSE(body.getComponent<kit::CharacterMotor>()->enabled());
  EXPECT_FALSE(body.getComponent<Animator>()->enabled());
  EXPECT_EQ(body.getComponent<Animator>()->speed, 0.f);
  EXPECT_TRUE(body.getComponent<physics::RigidBody>()->frozen(physics::RigidBody::kFreezeAll));
  EXPECT_FALSE(range.hud().activeSelf());

  // Let it land, then the same gun at a fresh last enemy shoots normally; a second gun can
  // still make its own follow shot.
  range.frames(60 * 30);
  ASSERT_EQ(flyingFollowBullet(range.engine()), nullptr);
  range.enemy(0.f, 7.f);
  range.constants().lastEnemyCount = 1;
  range.fire(gun);
  EXPECT_EQ(range.followLines(), 1);
  EXPECT_EQ(range.engine().timeScale(), 1.f);

  FollowBulletGun& second = range.gun(3.f);
  range.enemy(3.f, 5.f);
  range.fire(second);
  EXPECT_EQ(range.followLines(), 2);
  EXPECT_FALSE(second.shootOnceCheck);
}

TEST(FollowBullet, NotChosenForAShotAtSomethingElse) {
  Range range;
  FollowBulletGun& gun = range.gun(0.f);
  range.constants().lastEnemyCount = 1;

  // A crate, and then a dead enemy: neither is a living enemy.
  GameObject& crate =
      kit::buildCover(range.engine(), kit::CoverParams{.position = {0.25f, 1.f, 4.f}});
  range.fire(gun);
  EXPECT_EQ(range.followLines(), 0);
  range.engine().destroy(crate);

  CharacterHealth& dead = range.enemy(0.f, 6.f);
  dead.health = 0.f;
  range.fire(gun);
  EXPECT_EQ(range.followLines(), 0);
  EXPECT_TRUE(gun.shootOnceCheck);

  // A gun with no follow template never makes the shot.
  FollowBulletGun& plain = range.gun(3.f);
  plain.BulletFollow = nullptr;
  range.enemy(3.f, 5.f);
  range.fire(plain);
  EXPECT_EQ(range.followLines(), 0);
  EXPECT_TRUE(plain.shootOnceCheck);
}

TEST(FollowBullet, TimeScaleCurveKillingHitAndHudBackThreeSecondsAfterArrival) {
  Range range;
  FollowBulletGun& gun = range.gun(0.f);
  gun.damage = 1.f;  // the arrival must kill whatever the gun's damage
  CharacterHealth& target = range.enemy(0.f, 6.f);
  range.constants().lastEnemyCount = 1;
  range.fire(gun);
  FollowBulletProjectile* bullet = flyingFollowBullet(range.engine());
  ASSERT_NE(bullet, nullptr);
  Ref<FollowBulletProjectile> flying(bullet);
  EXPECT_EQ(bullet->gamePlay(), &range.gamePlay());
  EXPECT_TRUE(bullet->bullet->activeSelf());
  Engine& engine = range.engine();

  // Creeping: a quarter second of game time at a tenth of the time scale.
  int creepFrames = 0;
  while (bullet->waitToMove) {
    ASSERT_FLOAT_EQ(engine.timeScale(), FollowBulletProjectile::kSlowTimeScale);
    const float before = bullet->travelled;
    range.frames(1);
    ++creepFrames;
    if (bullet->waitToMove) {
      EXPECT_NEAR(bullet->travelled - before,
                  FollowBulletProjectile::kCreepFactor * bullet->speed * kFrame * 0.1f, 1e-5f);
    }
    ASSERT_LT(creepFrames, 1000);
  }
  EXPECT_NEAR(creepFrames * kFrame * 0.1f, FollowBulletProjectile::kWaitToMoveSeconds,
              2 * kFrame * 0.1f);

  // Flying: each frame the scale eases towards 0.75 by 0.025 of the frame's game time.
  int flightFrames = 0;
  while (target.health > 0.f) {
    const float scale = engine.timeScale();
    range.frames(1);
    ++flightFrames;
    ASSERT_LT(flightFrames, 60 * 60);
    if (target.health > 0.f) {
      const float dt = kFrame * scale;
      ASSERT_NEAR(engine.timeScale(), glm::mix(scale, 0.75f, 0.025f * dt), 1e-6f);
      ASSERT_GT(engine.timeScale(), scale);
      ASSERT_LT(engine.timeScale(), 0.75f);
    }
  }

  // Arrival: full time, the bullet hidden, the target unfrozen and killed by 10000.
  EXPECT_EQ(engine.timeScale(), 1.f);
  EXPECT_FALSE(bullet->bullet->activeSelf());
  EXPECT_FALSE(bullet->HitOnce);
  EXPECT_EQ(target.lastHit().damage, FollowBulletProjectile::kKillingDamage);
  EXPECT_TRUE(target.gameObject().getComponent<kit::CharacterMotor>()->enabled());
  EXPECT_TRUE(target.gameObject().getComponent<Animator>()->enabled());
  EXPECT_EQ(target.gameObject().getComponent<Animator>()->speed, 1.f);
  EXPECT_FALSE(target.gameObject().getComponent<physics::RigidBody>()->frozen(
      physics::RigidBody::kFreezePositionX));
  EXPECT_EQ(bullet->gameObject().getComponent<AudioSource>()->playCount(), 1);
  EXPECT_EQ(range.constants().killsCount, 1);

  // The HUD stays hidden for three seconds of game time, then comes back; the bullet goes half
  // a second after that.
  range.frames(static_cast<int>(2.9f / kFrame));
  EXPECT_FALSE(range.hud().activeSelf());
  EXPECT_EQ(engine.timeScale(), 1.f);
  EXPECT_TRUE(flying);
  range.frames(static_cast<int>(0.2f / kFrame));
  EXPECT_TRUE(range.hud().activeSelf());
  EXPECT_TRUE(flying);
  range.frames(static_cast<int>(0.5f / kFrame));
  EXPECT_FALSE(flying);
}

TEST(FollowBullet, AFarShotFliesNoLongerThanTheLongestFlightAndANearOneAtItsOwnSpeed) {
  for (const float z : {2.f, 6.f, 60.f}) {
    SCOPED_TRACE(z);
    Range range;
    FollowBulletGun& gun = range.gun(0.f);
    CharacterHealth& target = range.enemy(0.f, z);
    range.constants().lastEnemyCount = 1;
    range.fire(gun);
    FollowBulletProjectile* bullet = flyingFollowBullet(range.engine());
    ASSERT_NE(bullet, nullptr);
    const float ownFlight = bullet->distance / kit::Projectile::kDefaultSpeed;
    EXPECT_FLOAT_EQ(bullet->speed, ownFlight > FollowBulletGun::kLongestFlight
                                       ? bullet->distance / FollowBulletGun::kLongestFlight
                                       : kit::Projectile::kDefaultSpeed);
    while (bullet->waitToMove) range.frames(1);
    const double flightStart = range.engine().time();
    for (int i = 0; i < 60 * 60 && target.health > 0.f; ++i) range.frames(1);
    ASSERT_LE(target.health, 0.f);
    const auto flight = static_cast<float>(range.engine().time() - flightStart);
    EXPECT_LE(flight, std::min(ownFlight, FollowBulletGun::kLongestFlight) + kFrame);
    EXPECT_GE(flight, std::min(ownFlight, FollowBulletGun::kLongestFlight) * 0.8f);
  }
}

}  // namespace
}  // namespace cp
