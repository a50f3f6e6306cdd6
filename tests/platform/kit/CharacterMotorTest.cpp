/*
 * Steps an engine with one character in it and checks how its motor turns movement requests into
 * travel, heading, cover use and colliders. Walker holds the engine and the character, and its
 * walk() repeats a request through a driver component while time advances, then reports the
 * displacement. Movement and cover requests take effect when the engine steps, so results are read
 * after stepping. Expected distances follow from speed times time, with small tolerances for whole
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KitTestSupport.h"
#include "platform/kit/Cover.h"
#include "platform/kit/KitFactory.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace cp::kit {
namespace {

using test::stepFor;

struct Walker {
  Engine engine;
  GameObject* character = nullptr;
  CharacterMotor* motor = nullptr;
  test::EveryFrame* driver = nullptr;

  // The closing step runs one frame before a test starts measuring or placing covers.
  Walker() {
    character = &buildCivilian(engine, CharacterParams{});
    motor = character->getComponent<CharacterMotor>();
    driver = &engine.createObject("driver").addComponent<test::EveryFrame>();
    engine.step(test::kStep);
  }
  // Asks for the same movement every frame for `seconds`.
  float walk(glm::vec3 direction, float magnitude, float seconds, bool slowed = false) {
    const glm::vec3 from = character->transform().position();
    // The minimum duration passed here is zero, so the request has to be renewed every frame to
    // keep the character going. The lambda copies the arguments but reaches the motor through
    // this, so the Walker must stay alive and in place while it is installed.
    driver->work = [=, this] { motor->setMovement(direction, magnitude, 0.f, slowed); };
    stepFor(engine, seconds);
    driver->work = nullptr;
    // This is the straight line from start to finish, not the path length, so it equals speed
    // times time only for unobstructed movement in one direction.
    return glm::length(character->transform().position() - from);
  }
};

// One row of the speed table. The name becomes part of the test's name, where GoogleTest accepts
// only letters, digits and underscores.
struct SpeedCase {
  const char* name;
  float magnitude;
  bool slowed;
  float speed;
};

class MotorSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(MotorSpeed, MovesAtTheSpeedTheMagnitudeAsksFor) {
  const SpeedCase& c = GetParam();
  Walker w;
  const float moved = w.walk({1, 0, 0}, c.magnitude, 1.f, c.slowed);
  EXPECT_NEAR(moved, c.speed, 0.01f);
  // No frame has run since walk() cleared the driver, so the motor still reflects the last
  // request.
  EXPECT_EQ(w.motor->isMoving(), c.speed > 0.f);
  EXPECT_NEAR(w.character->transform().position().y, 0.f, 1e-5f);
}

// Between the named gaits speed is interpolated: 1.5 lies halfway between run and sprint, giving
// (3.5 + 6) / 2 = 4.75. Slowing halves the sprint from 6 to 3.
INSTANTIATE_TEST_SUITE_P(Motor, MotorSpeed,
                         ::testing::Values(SpeedCase{"still", 0.f, false, 0.f},
                                           SpeedCase{"walk", 0.5f, false, 1.6f},
                                           SpeedCase{"run", 1.f, false, 3.5f},
                                           SpeedCase{"sprint", 2.f, false, 6.f},
                                           SpeedCase{"between_run_and_sprint", 1.5f, false, 4.75f},
                                           SpeedCase{"sprint_slowed", 2.f, true, 3.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Motor, TurnsToItsHeadingAndMovesFlat) {
  Walker w;
  w.walk({0, 5, -1}, 1.f, 0.5f);  // the height of the direction is ignored
  EXPECT_NEAR(w.character->transform().position().y, 0.f, 1e-5f);
  EXPECT_NEAR(w.motor->heading().z, -1.f, 1e-4f);
  // The direction passed in is about 5.1 long, yet the speed is the plain run speed: magnitude
  // sets the speed, not the vector's length.
  EXPECT_NEAR(glm::length(w.motor->velocity()), 3.5f, 0.01f);
}

TEST(Motor, AnIntentionLastsItsMinimumDuration) {
  Walker w;
  w.motor->setMovement({1, 0, 0}, 1.f, 0.5f);
  stepFor(w.engine, 1.f);
  // Half a second at 3.5 gives 1.75. A 1/60 s frame covers about 0.058, so the tolerance allows
  // roughly one frame of overrun.
  EXPECT_NEAR(w.character->transform().position().x, 3.5f * 0.5f, 0.07f);
  EXPECT_FALSE(w.motor->isMoving());
}

TEST(Motor, DisabledDeadOrFrozenItStaysPut) {
  Walker disabled;
  disabled.motor->setEnabled(false);
  EXPECT_FLOAT_EQ(disabled.walk({1, 0, 0}, 2.f, 0.5f), 0.f);

  Walker dead;
  dead.motor->die();
  EXPECT_FLOAT_EQ(dead.walk({1, 0, 0}, 2.f, 0.5f), 0.f);
  dead.motor->revive();
  // The same character walks again after revival: 0.5 s at 6 is 3 units, with a little slack for
  // frames.
  EXPECT_GT(dead.walk({1, 0, 0}, 2.f, 0.5f), 2.9f);

  Walker frozen;
  frozen.character->getComponent<physics::RigidBody>()->freezeAll();
  EXPECT_FLOAT_EQ(frozen.walk({1, 0, 0}, 2.f, 0.5f), 0.f);
}

TEST(Motor, DeathSwitchesTheBodyCollidersOffAndRevivalBackOn) {
  Walker w;
  auto& world = physics::PhysicsWorld::of(w.engine);
  const int before = world.colliderCount();
  w.motor->die();
  EXPECT_EQ(world.colliderCount(), before - 2);  // body and head
  w.motor->revive();
  EXPECT_EQ(world.colliderCount(), before);
}

GameObject& coverAt(Engine& engine, glm::vec3 center, glm::vec3 size = {2.f, 1.f, 0.5f}) {
  CoverParams p;
  p.position = center;
  p.size = size;
  return buildCover(engine, p);
}

TEST(Motor, TakesACoverWithinReachAndFacesIt) {
  Walker w;
  coverAt(w.engine, {0, 0.5f, 1.25f});  // near face 1.0 ahead
  // Starting with its back to the cover, the character can end up heading along +z only by turning
  // when it takes the cover.
  w.character->transform().setRotation(glm::angleAxis(glm::radians(180.f), glm::vec3(0, 1, 0)));
  w.motor->requestImmediateCoverSearch();
  // The request alone changes nothing; the search runs in the next step.
  EXPECT_FALSE(w.motor->inCover());
  w.engine.step(test::kStep);
  ASSERT_TRUE(w.motor->inCover());
  EXPECT_NE(w.motor->cover(), nullptr);
  EXPECT_NEAR(w.motor->heading().z, 1.f, 1e-4f);
}

TEST(Motor, LeavesACoverOutOfReachAlone) {
  Walker w;
  coverAt(w.engine, {0, 0.5f, 2.25f});  // near face 2.0 ahead
  w.motor->requestImmediateCoverSearch();
  w.engine.step(test::kStep);
  EXPECT_FALSE(w.motor->inCover());

  // This one's near face is also 1.0 away, 1.25 less half of 0.5, a distance at which the previous
  // test takes cover. Being inactive is what rules it out.
  GameObject& inactive = coverAt(w.engine, {1.25f, 0.5f, 0}, {0.5f, 1.f, 2.f});
  inactive.setActive(false);
  w.motor->requestImmediateCoverSearch();
  w.engine.step(test::kStep);
  EXPECT_FALSE(w.motor->inCover());
}

TEST(Motor, SprintingLeavesCoverAtOnceWalkingOnlyOutOfReach) {
  Walker w;
  // Six wide, the cover spans x from -3 to 3, so the 0.8 walked along it at 1.6 for half a second
  // stays in front of it.
  coverAt(w.engine, {0, 0.5f, 1.25f}, {6.f, 1.f, 0.5f});
  w.motor->requestImmediateCoverSearch();
  w.engine.step(test::kStep);
  ASSERT_TRUE(w.motor->inCover());
  w.walk({1, 0, 0}, 0.5f, 0.5f);  // along the cover
  EXPECT_TRUE(w.motor->inCover());
  w.walk({0, 0, -1}, 0.5f, 0.5f);  // 1.8 from it now
  EXPECT_FALSE(w.motor->inCover());

  w.character->transform().setPosition({0, 0, 0});
  w.motor->requestImmediateCoverSearch();
  w.engine.step(test::kStep);
  ASSERT_TRUE(w.motor->inCover());
  // Two frames of sprint move the character about 0.2 along the cover, leaving its distance to the
  // face at 1.0, so leaving cover here is due to the sprint and not to reach.
  w.walk({1, 0, 0}, 2.f, 2.f / 60.f);
  EXPECT_FALSE(w.motor->inCover());
}

TEST(Motor, StaysOnTheNavigationMesh) {
  nav::NavGeometry geometry;
  geometry.addFloor(-5, -5, 5, 5, 0);
  nav::NavMeshBuildResult built = nav::NavMesh::build(geometry);
  ASSERT_TRUE(built.ok()) << built.error;
  const nav::NavMesh& mesh = *built.mesh;
  Walker w;
  // The motor is handed a plain pointer to a mesh owned by built. Declaring built before the
  // Walker makes it outlive the motor.
  w.motor->navMesh = &mesh;
  w.walk({1, 0, 0.2f}, 2.f, 3.f);  // would run 18 units
  const glm::vec3 p = w.character->transform().position();
  // The mesh ends half a unit inside the floor edge; the motor may stand just beyond it.
  EXPECT_LT(p.x, 5.f);
  EXPECT_GT(p.x, 4.f);
  EXPECT_GT(p.z, 0.3f);  // it slid along the edge rather than stopping dead
  EXPECT_TRUE(mesh.isOnMesh(p, w.motor->meshClampRadius));
}

}  // namespace
}  // namespace cp::kit
