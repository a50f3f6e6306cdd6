/*
 * Checks that a RigidBody applies its constraints both to direct moves and turns and to the motion
 * it makes itself while the engine steps. The first test calls the body directly, without
 * stepping; the second lets a non-kinematic body fall for about a second and then freezes it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "platform/physics/RigidBody.h"

namespace cp::physics {
namespace {

TEST(RigidBody, ConstraintsHoldMovesAndTurns) {
  Engine engine;
  GameObject& go = engine.createObject("body");
  auto& body = go.addComponent<RigidBody>();
  GameObject& part = engine.createObject("part", &go.transform());
  auto& collider = part.addComponent<SphereCollider>(0.5f);
  // The collider sits on a child object, so the body is found by looking up the hierarchy.
  EXPECT_EQ(collider.attachedBody(), &body);

  body.constraints = RigidBody::kFreezePositionY;
  // move returns the displacement left after the constraints: the frozen y drops out of (1, 2, 3).
  EXPECT_EQ(body.move({1, 2, 3}), glm::vec3(1, 0, 3));
  EXPECT_EQ(go.transform().position(), glm::vec3(1, 0, 3));

  body.freezeAll();
  EXPECT_EQ(body.move({1, 1, 1}), glm::vec3(0));
  const glm::quat turned = glm::angleAxis(1.f, glm::vec3(0, 1, 0));
  EXPECT_FALSE(body.rotateTo(turned));
  EXPECT_EQ(go.transform().position(), glm::vec3(1, 0, 3));

  body.unfreeze();
  EXPECT_TRUE(body.rotateTo(turned));
  // A dot product near 1 means equal quaternions. The same rotation stored with opposite sign
  // would give -1 and fail.
  EXPECT_NEAR(glm::dot(go.transform().rotation(), turned), 1.f, 1e-5f);
}

TEST(RigidBody, DynamicBodyFallsUnlessFrozen) {
  Engine engine;
  GameObject& go = engine.createObject("ball");
  auto& body = go.addComponent<RigidBody>();
  body.isKinematic = false;
  body.useGravity = true;
  body.velocity = {1, 0, 0};
  for (int i = 0; i < 60; ++i) engine.step(1.f / 60.f);
  const glm::vec3 p = go.transform().position();
  // The tolerance is slightly more than one step of travel, 1/60 or about 0.017.
  EXPECT_NEAR(p.x, 59.f / 60.f, 0.02f);  // starts on the second frame
  EXPECT_LT(p.y, -4.f);

  body.freezeAll();
  for (int i = 0; i < 10; ++i) engine.step(1.f / 60.f);
  // The velocity was not reset by the test, so a frozen body has to hold its exact position
  // despite it.
  EXPECT_EQ(go.transform().position(), p);
}

}  // namespace
}  // namespace cp::physics
