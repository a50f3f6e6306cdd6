/*
 * Checks that a projectile delivers its hit after the time its distance and speed call for, once,
 * and then disappears. Each shot is prepared while inactive and switched on only when its
 * distance, target and hit are set, so it never flies half configured. The target is a
 * RecordingHealth, whose list of deals tells the tests when and with what the shot arrived.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/Projectile.h"

namespace cp::kit {
namespace {

using test::kStep;
using test::RecordingHealth;

// One shot in flight at a recording target, copied from an inactive template the way a gun's shots
// are configured. The Ref shows whether the shot still exists; the raw projectile pointer is valid
// only as long as it does.
struct Flight {
  Engine engine;
  RecordingHealth* health = nullptr;
  Ref<GameObject> shot;
  Projectile* projectile = nullptr;

  Flight(float distance, float speed, bool headHit) {
    health = &test::target(engine, {0, 0, distance});
    GameObject& templ = engine.createObject("template");
    templ.setActive(false);
    templ.addComponent<Projectile>().speed = speed;
    GameObject& copy = engine.instantiate(templ);
    projectile = copy.getComponent<Projectile>();
    projectile->distance = distance;
    projectile->direction = {0, 0, 1};
    projectile->target = &health->gameObject();
    projectile->hit.damage = 7;
    projectile->hit.isHead = headHit;
    copy.setActive(true);
    shot = copy;
  }

  // Frames until the hit lands, at most `limit`.
  int framesUntilDelivered(int limit, float dt = kStep) {
    for (int i = 1; i <= limit; ++i) {
      engine.step(dt);
      if (!health->deals.empty()) return i;
    }
    // No frame number can be negative, so -1 stands for a hit that never came within the limit.
    return -1;
  }
};

TEST(Projectile, ArrivesAfterDistanceOverSpeedOfGameTime) {
  Flight flight(5.f, 10.f, true);
  EXPECT_EQ(flight.framesUntilDelivered(100), 30);  // 0.5 s at 60 frames a second
  ASSERT_EQ(flight.health->deals.size(), 1u);
  EXPECT_FLOAT_EQ(flight.health->deals[0].amount, 7.f);
  EXPECT_TRUE(flight.health->deals[0].isHead);
  EXPECT_FALSE(flight.shot);  // destroyed at the end of its arrival frame
  test::stepFor(flight.engine, 1.f);
  EXPECT_EQ(flight.health->deals.size(), 1u);
}

TEST(Projectile, SlowedTimeSlowsTheFlight) {
  Flight flight(5.f, 10.f, false);
  flight.engine.setTimeScale(0.5f);
  // Half a second of game time takes a full second at half speed, hence 60 frames in place of 30.
  EXPECT_EQ(flight.framesUntilDelivered(100), 60);
  flight.engine.setTimeScale(0.f);
  Flight paused(5.f, 10.f, false);
  paused.engine.setTimeScale(0.f);
  EXPECT_EQ(paused.framesUntilDelivered(200), -1);
}

TEST(Projectile, ATargetGoneBeforeArrivalTakesNothingAndTheShotStillEnds) {
  Flight flight(5.f, 10.f, false);
  GameObject& targetObject = flight.health->gameObject();
  flight.engine.step(kStep);
  // One frame in, with most of the flight still ahead, so the shot has to finish without a target.
  flight.engine.destroy(targetObject);
  test::stepFor(flight.engine, 1.f);
  EXPECT_FALSE(flight.shot);
}

// Notes where it was when it arrived.
class Tracer : public Projectile {
 public:
  glm::vec3* arrivedAt = nullptr;
  void arrive() override {
    // The place is noted before the base class handles the arrival.
    if (arrivedAt) *arrivedAt = transform().position();
    Projectile::arrive();
  }
};

TEST(Projectile, AFastShotStopsAtTheHitPointInItsFirstFrame) {
  Engine engine;
  RecordingHealth& health = test::target(engine, {0, 0, 1});
  // Starts away from the expected z of 1, so an arrival that was never noted fails the check.
  glm::vec3 arrivedAt(-1.f);
  GameObject& shot = engine.createObject("shot");
  shot.setActive(false);
  auto& tracer = shot.addComponent<Tracer>();
  tracer.arrivedAt = &arrivedAt;
  tracer.speed = 100.f;  // 1.67 units a frame
  tracer.distance = 1.f;
  tracer.target = &health.gameObject();
  shot.setActive(true);
  engine.step(kStep);
  ASSERT_EQ(health.deals.size(), 1u);
  // An unchecked first step would carry the shot to z = 1.67, past the target; it must stop at its
  // distance of 1.
  EXPECT_NEAR(arrivedAt.z, 1.f, 1e-5f);
}

}  // namespace
}  // namespace cp::kit
