// The view that rides the slow-motion kill shot: pure maths over a projectile, no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "platform/engine/Engine.h"
#include "platform/kit/Projectile.h"
#include "window/BulletView.h"

namespace cp::window {
namespace {

// Flies a real Projectile through the engine at 60 frames a second and asks BulletView for a
// camera pose after each frame. Flight holds the scene: a shot from the origin side towards a
// target ten units ahead, the player's camera behind it, and the view under test. follow() keeps
// state between calls, since its first call starts the swoop and a later one notices the hit and
// starts the hold, so the calls must come in the order of time. The last tests add body shapes and
// check that the eye keeps its clearance from them.
constexpr float kStep = 1.f / 60.f;

// Answers yes to viewRides(), the one thing changed here; the flight itself is the kit's own.
class RiddenShot : public kit::Projectile {
 public:
  bool viewRides() const override { return true; }
};

struct Flight {
  Engine engine;
  RiddenShot* shot = nullptr;
  View camera{{0.f, 2.f, -3.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 60.f};
  BulletView view;

  Flight() {
    GameObject& target = engine.createObject("target");
    target.transform().setPosition({0.f, 1.f, 10.f});
    GameObject& go = engine.createObject("shot");
    // Inactive while its fields are filled in, so the shot does not set off before it has its
    // speed, direction and target.
    go.setActive(false);
    go.transform().setPosition({0.f, 1.f, 0.f});
    shot = &go.addComponent<RiddenShot>();
    // At 5 units a second the 10 units take about two seconds, which bounds how long the tests may
    // step while the bullet still flies.
    shot->speed = 5.f;
    shot->distance = 10.f;
    shot->direction = {0.f, 0.f, 1.f};
    shot->target = &target;
    shot->poolRoot = go;  // landed, it rests instead of going, as the game's kill shot lies a while
    go.setActive(true);
  }
  // Rounds to whole frames and returns the last frame's pose: 1 s runs 60 frames and kStep runs
  // one. Under half a frame nothing runs and the result is empty.
  std::optional<View> step(float seconds, std::span<const physics::WorldShape> bodies = {}) {
    std::optional<View> pose;
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) {
      // The engine goes first, so the view follows where the bullet is in this frame, not where it
      // was in the last.
      engine.step(kStep);
      pose = view.follow(shot, camera, engine.time(), bodies);
    }
    return pose;
  }
};

TEST(BulletView, SwoopsFromTheCameraToBehindTheBulletAndRidesIt) {
  Flight f;
  const auto first = f.view.follow(f.shot, f.camera, f.engine.time());
  ASSERT_TRUE(first);
  EXPECT_NEAR(glm::length(first->position - f.camera.position), 0.f, 1e-4f);
  EXPECT_FLOAT_EQ(first->fieldOfView, f.camera.fieldOfView);

  // The steps add up: the second pose is taken one second after the first, with the bullet still
  // short of its target.
  for (const float later : {BulletView::kSwoopSeconds + 0.05f, 1.f}) {
    const auto pose = f.step(later);
    ASSERT_TRUE(pose);
    ASSERT_FALSE(f.shot->delivered());
    const glm::vec3 bullet = f.shot->transform().position();
    const glm::vec3 ahead = bullet - pose->position;
    EXPECT_GT(ahead.z, 0.3f) << "the view is behind the bullet";
    EXPECT_LT(glm::length(ahead), 1.5f) << "and close to it";
    // Forward is +z, and a dot product above 0.9 keeps the view within about 26 degrees of the
    // flight.
    EXPECT_GT(glm::dot(pose->rotation * glm::vec3(0, 0, 1), f.shot->direction), 0.9f);
    EXPECT_FLOAT_EQ(pose->fieldOfView, BulletView::kFieldOfView);
    EXPECT_TRUE(f.view.riding());
  }
}

TEST(BulletView, HoldsOnTheHitAWhileThenHandsBackToTheCamera) {
  Flight f;
  // At most 600 frames, ten seconds, so a shot that never lands fails the check below instead of
  // hanging the test.
  for (int i = 0; i < 600 && !f.shot->delivered(); ++i) f.step(kStep);
  ASSERT_TRUE(f.shot->delivered());
  const auto held =
      f.view.follow(f.shot, f.camera, f.engine.time() + BulletView::kHoldSeconds - 0.1);
  ASSERT_TRUE(held);
  EXPECT_GT(glm::dot(held->rotation * glm::vec3(0, 0, 1),
                     glm::normalize(glm::vec3(0.f, 1.f, 10.f) - held->position)),
            0.95f)
      << "looking at where the bullet struck";
  // The time is passed in ahead of the engine's clock, so the end of the hold is reached without
  // stepping the scene.
  EXPECT_FALSE(f.view.follow(f.shot, f.camera, f.engine.time() + BulletView::kHoldSeconds + 0.1));
  EXPECT_FALSE(f.view.riding());
  EXPECT_FALSE(f.view.follow(nullptr, f.camera, f.engine.time()));
}

// How far the view is outside the body's surface (negative inside).
float outside(glm::vec3 eye, const physics::WorldShape& body) {
  glm::vec3 core = body.center;
  if (body.kind == physics::WorldShape::Kind::Capsule) {
    const glm::vec3 ab = body.b - body.a;
    // The nearest point on the capsule's axis; the clamp to 0..1 makes its ends round. The two end
    // points must differ, or this divides by zero.
    core = body.a + ab * std::clamp(glm::dot(eye - body.a, ab) / glm::dot(ab, ab), 0.f, 1.f);
  }
  return glm::length(eye - core) - body.radius;
}

TEST(BulletView, SwoopsRoundTheShootersHeadWhereTheStraightWayCutsThroughIt) {
  // The head is put where the straight swoop passes at its middle: the fault this guards.
  glm::vec3 onTheWay{0.f};
  {
    // A first flight with no bodies finds the point halfway through the swoop. The second uses the
    // same camera position, so its straight way would pass through that same point.
    Flight straight;
    straight.camera.position = {0.6f, 1.9f, -2.5f};
    straight.view.follow(straight.shot, straight.camera, straight.engine.time());
    onTheWay = straight.step(BulletView::kSwoopSeconds * 0.5f)->position;
  }
  const physics::WorldShape head = physics::WorldShape::sphere(onTheWay, 0.12f);
  const physics::WorldShape body = physics::WorldShape::capsule(
      onTheWay - glm::vec3(0.f, 1.3f, 0.f), onTheWay - glm::vec3(0.f, 0.3f, 0.f), 0.35f);
  const physics::WorldShape bodies[] = {head, body};

  Flight f;
  f.camera.position = {0.6f, 1.9f, -2.5f};
  float nearest = 1e9f;
  for (int frame = 0; frame < 90; ++frame) {
    const auto pose = f.step(kStep, bodies);
    ASSERT_TRUE(pose);
    for (const physics::WorldShape& b : bodies)
      nearest = std::min(nearest, outside(pose->position, b));
    // The head as the pose sees it: the near plane (0.1 m) never slices into it on screen.
    const glm::vec3 seen = glm::inverse(pose->rotation) * (head.center - pose->position);
    // Sliced means that the head spans the near plane's depth and also covers the middle of the
    // view. A head centred 0.15 ahead with radius 0.12 reaches from 0.03 to 0.27, so it counts if
    // it is also less than 0.12 off the axis.
    const bool sliced = seen.z - head.radius < 0.1f && seen.z + head.radius > 0.1f &&
                        glm::length(glm::vec2(seen)) < head.radius;
    EXPECT_FALSE(sliced) << "frame " << frame;
  }
  EXPECT_GE(nearest, BulletView::kClearance - 1e-3f);
  // Past the head it still rides behind the round, looking where it goes.
  const auto riding = f.step(0.5f, bodies);
  ASSERT_TRUE(riding);
  EXPECT_GT(glm::dot(riding->rotation * glm::vec3(0, 0, 1), f.shot->direction), 0.9f);
  EXPECT_LT(glm::length(f.shot->transform().position() - riding->position), 1.5f);
}

TEST(BulletView, ClearOfMovesTheEyeJustOutOfEveryBodyItIsIn) {
  // The way out for an eye exactly on a body's core, where there is no direction from core to eye
  // to follow.
  const glm::vec3 away{1.f, 0.f, 0.f};
  const physics::WorldShape capsule =
      physics::WorldShape::capsule({0.f, 0.5f, 0.f}, {0.f, 1.5f, 0.f}, 0.3f);
  const physics::WorldShape head = physics::WorldShape::sphere({0.f, 1.95f, 0.f}, 0.15f);
  const float reach = 0.3f + BulletView::kClearance;
  struct Case {
    const char* what;
    glm::vec3 eye;
    glm::vec3 expected;
  };
  // The foot case traced: the eye at y 0.4 lies below the axis, which starts at 0.5, so the
  // nearest core point is that end and the push goes straight down to 0.5 - reach. The head case
  // writes the clearance out as 0.2, so it has to change along with kClearance.
  const Case cases[] = {
      {"well clear stays put", {2.f, 1.f, 0.f}, {2.f, 1.f, 0.f}},
      {"inside the side goes out sideways", {0.f, 1.f, 0.1f}, {0.f, 1.f, reach}},
      {"on the core goes the way out", {0.f, 1.f, 0.f}, {reach, 1.f, 0.f}},
      {"below the foot goes down", {0.f, 0.4f, 0.f}, {0.f, 0.5f - reach, 0.f}},
      {"in the head goes out of the head", {0.f, 2.f, 0.f}, {0.f, 1.95f + 0.15f + 0.2f, 0.f}},
  };
  const physics::WorldShape bodies[] = {capsule, head};
  for (const Case& c : cases) {
    const glm::vec3 got = BulletView::clearOf(c.eye, bodies, away);
    EXPECT_LT(glm::length(got - c.expected), 1e-3f) << c.what;
    // Each result is measured against both bodies, because a push out of one must not end inside
    // the other.
    for (const physics::WorldShape& b : bodies) {
      EXPECT_GE(outside(got, b), BulletView::kClearance - 1e-3f) << c.what;
    }
  }
}

}  // namespace
}  // namespace cp::window
