// The view that rides the slow-motion kill shot: pure maths over a projectile, no window.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/kit/Projectile.h"
#include "window/BulletView.h"

namespace cp::window {
namespace {

constexpr float kStep = 1.f / 60.f;

class RiddenShot : public kit::Projectile {
 public:
  bool viewRides() const override { return true; }
};

// A shot flying along +z at a target 10 units off, watched by a camera that starts 3 behind it and
// 1 above. At speed 5 the flight takes about two seconds, which the tests' timings rest on.
struct Flight {
  Engine engine;
  RiddenShot* shot = nullptr;
  ShapeRenderer::View camera{{0.f, 2.f, -3.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 60.f};
  BulletView view;

  Flight() {
    GameObject& target = engine.createObject("target");
    target.transform().setPosition({0.f, 1.f, 10.f});
    GameObject& go = engine.createObject("shot");
    // Inactive while its fields are filled in, so it first runs with speed, direction and target
    // in place.
    go.setActive(false);
    go.transform().setPosition({0.f, 1.f, 0.f});
    shot = &go.addComponent<RiddenShot>();
    shot->speed = 5.f;
    shot->distance = 10.f;
    shot->direction = {0.f, 0.f, 1.f};
    shot->target = &target;
    shot->poolRoot = go;  // landed, it rests instead of going, as the game's kill shot lies a while
    go.setActive(true);
  }
  // Steps the engine and asks the view to follow after every frame, returning the last pose.
  // Adding 0.5 before the cast rounds to the nearest frame: 1 s gives 60. A time under half a
  // frame runs nothing and returns no pose.
  std::optional<ShapeRenderer::View> step(float seconds) {
    std::optional<ShapeRenderer::View> pose;
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) {
      engine.step(kStep);
      pose = view.follow(shot, camera, engine.time());
    }
    return pose;
  }
};

TEST(BulletView, SwoopsFromTheCameraToBehindTheBulletAndRidesIt) {
  Flight f;
  const auto first = f.view.follow(f.shot, f.camera, f.engine.time());
  ASSERT_TRUE(first);
  // The ride begins exactly at the camera's own pose, so the picture does not jump when the view
  // takes over.
  EXPECT_NEAR(glm::length(first->position - f.camera.position), 0.f, 1e-4f);
  EXPECT_FLOAT_EQ(first->fieldOfView, f.camera.fieldOfView);

  // The times add up: the second pass looks 1 s after the first. Should the swoop be made so long
  // that the shot lands before then, the check on delivered stops the test.
  for (const float later : {BulletView::kSwoopSeconds + 0.05f, 1.f}) {
    const auto pose = f.step(later);
    ASSERT_TRUE(pose);
    ASSERT_FALSE(f.shot->delivered());
    const glm::vec3 bullet = f.shot->transform().position();
    const glm::vec3 ahead = bullet - pose->position;
    EXPECT_GT(ahead.z, 0.3f) << "the view is behind the bullet";
    EXPECT_LT(glm::length(ahead), 1.5f) << "and close to it";
    // 0.9 is the cosine of about 26 degrees, the most the view may look away from the line of
    // flight.
    EXPECT_GT(glm::dot(pose->rotation * glm::vec3(0, 0, 1), f.shot->direction), 0.9f);
    EXPECT_FLOAT_EQ(pose->fieldOfView, BulletView::kFieldOfView);
    EXPECT_TRUE(f.view.riding());
  }
}

TEST(BulletView, HoldsOnTheHitAWhileThenHandsBackToTheCamera) {
  Flight f;
  // Capped at ten seconds, so a shot that does not land fails the next line instead of looping for
  // ever.
  for (int i = 0; i < 600 && !f.shot->delivered(); ++i) f.step(kStep);
  ASSERT_TRUE(f.shot->delivered());
  // The engine stands still from here on. Times ahead of its clock are passed in, 0.1 s before and
  // 0.1 s after the end of the hold, to bracket it.
  const auto held =
      f.view.follow(f.shot, f.camera, f.engine.time() + BulletView::kHoldSeconds - 0.1);
  ASSERT_TRUE(held);
  EXPECT_GT(glm::dot(held->rotation * glm::vec3(0, 0, 1),
                     glm::normalize(glm::vec3(0.f, 1.f, 10.f) - held->position)),
            0.95f)
      << "looking at where the bullet struck";
  EXPECT_FALSE(f.view.follow(f.shot, f.camera, f.engine.time() + BulletView::kHoldSeconds + 0.1));
  EXPECT_FALSE(f.view.riding());
  EXPECT_FALSE(f.view.follow(nullptr, f.camera, f.engine.time()));
}

}  // namespace
}  // namespace cp::window
