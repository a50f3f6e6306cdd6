/*
 * Checks the world's queries (nearest hit, any hit and sphere overlap) against small scenes whose
 * distances can be worked out by hand. Each test owns its Engine, fills it through boxAt and
 * sphereAt, and then queries the PhysicsWorld belonging to that engine, so the tests share nothing
 * but a constant ray. The last test repeats the queries over several frames and counts
 * allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PhysicsTestSupport.h"
#include "support/CountingAllocator.h"

namespace cp::physics {
namespace {

using test::boxAt;
using test::sphereAt;

// Starting at the origin with a unit direction makes the hit distance equal to the z of the hit
// point.
const Ray kForward{{0, 0, 0}, {0, 0, 1}};

// The nearest object is registered second of three, so taking either the first or the last match
// would fail. Near faces are at z = 7, 13 and 19.
TEST(Raycast, ReportsTheNearestColliderWhateverTheRegistrationOrder) {
  Engine engine;
  sphereAt(engine, {0, 0, 20}, 1.f, "far");
  GameObject& near = boxAt(engine, {0, 0, 8}, {2, 2, 2}, "near");
  sphereAt(engine, {0, 0, 14}, 1.f, "middle");
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast(kForward, 100.f, hit));
  EXPECT_EQ(hit.object, &near);
  EXPECT_EQ(hit.collider, near.getComponent<Collider>());
  EXPECT_NEAR(hit.distance, 7.f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 7.f, 1e-4f);
  // The normal points back against the ray, out of the face that was entered.
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
}

TEST(Raycast, SkipsTriggersUnlessAskedAndRespectsMaxDistance) {
  Engine engine;
  GameObject& zone = boxAt(engine, {0, 0, 5}, {4, 4, 1}, "zone");
  zone.getComponent<Collider>()->isTrigger = true;
  GameObject& wall = boxAt(engine, {0, 0, 10}, {4, 4, 1}, "wall");
  PhysicsWorld& world = PhysicsWorld::of(engine);

  RaycastHit hit;
  ASSERT_TRUE(world.raycast(kForward, 100.f, hit));
  EXPECT_EQ(hit.object, &wall);

  QueryFilter withTriggers;
  withTriggers.includeTriggers = true;
  ASSERT_TRUE(world.raycast(kForward, 100.f, hit, withTriggers));
  EXPECT_EQ(hit.object, &zone);

  // The wall is 1 thick around z = 10, so its face is at 9.5 and the limits 9.4 and 9.6 fall just
  // either side. The trigger at z = 4.5 is well within 9.4, so these misses also show that both
  // calls skip triggers by default.
  EXPECT_FALSE(world.raycast(kForward, 9.4f, hit));
  EXPECT_FALSE(world.raycastAny(kForward, 9.4f));
  EXPECT_TRUE(world.raycastAny(kForward, 9.6f));
}

TEST(Raycast, IgnoredObjectTakesItsDescendantsAlong) {
  Engine engine;
  GameObject& shooter = boxAt(engine, {0, 0, 2}, {1, 1, 1}, "shooter");
  // The arm is a child of the shooter and lies on the ray between shooter and target. Unless
  // ignoring the shooter also covers its children, the arm would be hit first.
  GameObject& arm = engine.createObject("arm", &shooter.transform());
  arm.transform().setPosition({0, 0, 4});
  arm.addComponent<SphereCollider>(0.5f);
  GameObject& target = sphereAt(engine, {0, 0, 9}, 1.f, "target");

  RaycastHit hit;
  PhysicsWorld& world = PhysicsWorld::of(engine);
  ASSERT_TRUE(
      world.raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 100.f, hit, QueryFilter::ignoring(&shooter)));
  EXPECT_EQ(hit.object, &target);
  // Ignoring only the arm still meets the shooter's own box.
  ASSERT_TRUE(world.raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 100.f, hit, QueryFilter::ignoring(&arm)));
  EXPECT_EQ(hit.object, &shooter);
}

TEST(Raycast, PredicateVetoesAndNearerRejectedHitsDoNotHideFartherOnes) {
  Engine engine;
  GameObject& a = sphereAt(engine, {0, 0, 5}, 1.f, "a");
  GameObject& b = sphereAt(engine, {0, 0, 10}, 1.f, "b");
  const GameObject* vetoed = &a;
  auto notVetoed = [&](const Collider& c) { return &c.gameObject() != vetoed; };
  QueryFilter filter;
  filter.where(notVetoed);
  RaycastHit hit;
  // The vetoed sphere is entered at z = 4 and the other at z = 9, so the predicate has to be
  // applied before a hit is kept as the nearest.
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast(kForward, 100.f, hit, filter));
  EXPECT_EQ(hit.object, &b);
}

TEST(Raycast, ZeroDirectionOrEmptyWorldFindsNothing) {
  Engine engine;
  PhysicsWorld& world = PhysicsWorld::of(engine);
  RaycastHit hit;
  EXPECT_FALSE(world.raycast(kForward, 100.f, hit));
  sphereAt(engine, {0, 0, 0}, 10.f);
  // The start is 20 from the centre of a sphere of radius 10, so it lies outside, and the miss
  // comes from the zero direction rather than from starting inside a shape.
  EXPECT_FALSE(world.raycast(Ray{{0, 0, -20}, {0, 0, 0}}, 100.f, hit));
}

TEST(OverlapSphere, FindsTouchingCollidersOnly) {
  Engine engine;
  GameObject& touching = boxAt(engine, {3, 0, 0}, {2, 2, 2}, "touching");  // face at x = 2
  boxAt(engine, {3.2f, 0, 0}, {2, 2, 2}, "clear");                         // face at x = 2.2
  // Lies wholly within the query sphere without reaching its surface, so containment has to count
  // as overlap too.
  GameObject& inside = sphereAt(engine, {0, 0.5f, 0}, 0.2f, "inside");
  GameObject& trigger = sphereAt(engine, {0, -1, 0}, 0.5f, "trigger");
  trigger.getComponent<Collider>()->isTrigger = true;

  std::vector<Collider*> found;
  // The radius 2.1 falls between the two box faces. The trigger is in reach as well, but the
  // default filter leaves it out, hence 2 and not 3.
  const int n = PhysicsWorld::of(engine).overlapSphere({0, 0, 0}, 2.1f, found);
  ASSERT_EQ(n, 2);
  std::vector<GameObject*> objects;
  for (Collider* c : found) objects.push_back(&c->gameObject());
  // Membership is looked up with find because the order of the results is not part of what is
  // tested.
  EXPECT_NE(std::find(objects.begin(), objects.end(), &touching), objects.end());
  EXPECT_NE(std::find(objects.begin(), objects.end(), &inside), objects.end());
}

TEST(Raycast, AllocatesNothingPerCast) {
  Engine engine;
  // Every tenth sphere has x = 0 and so sits on the ray, the first at z = 5. The neighbours at x =
  // 1 with radius 0.4 stay clear of it.
  for (int i = 0; i < 50; ++i) sphereAt(engine, {static_cast<float>(i % 10), 0, 5.f + i}, 0.4f);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  GameObject& self = boxAt(engine, {0, 0, 0}, {1, 1, 1});
  std::vector<Collider*> found;
  // Reserved before counting starts, with room for more than the 51 colliders in the scene, so one
  // query's results fit without growing the vector.
  found.reserve(64);
  RaycastHit hit;
  world.raycast(kForward, 100.f, hit);  // first query of the frame takes the poses
  engine.step(1.f / 60.f);
  // Has to come after the setup, the first query and the first step, whose allocations are not
  // meant to count.
  test::AllocationCounter counter;
  int hits = 0;
  for (int i = 0; i < 100; ++i) {
    if (i % 10 == 0) engine.step(1.f / 60.f);  // poses re-taken on a new frame
    hits += world.raycast(kForward, 100.f, hit, QueryFilter::ignoring(&self)) ? 1 : 0;
    hits += world.raycastAny(kForward, 100.f) ? 1 : 0;
    world.overlapSphere({0, 0, 10}, 3.f, found);
  }
  // The ten engine steps inside the loop fall under this count as well as the queries.
  EXPECT_EQ(counter.count(), 0u);
  // Two casts in each of 100 rounds, all hitting, which shows that the loop measured real hits and
  // not early exits.
  EXPECT_EQ(hits, 200);
}

}  // namespace
}  // namespace cp::physics
