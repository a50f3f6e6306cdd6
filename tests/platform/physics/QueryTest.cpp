/*
 * Exercises the world's ray and sphere queries against scenes small enough to work out by hand.
 * Each test builds its own Engine, places colliders in it, then asks PhysicsWorld::of(engine) and
 * compares the answer with known geometry. One test instead generates a mixed crowd of shapes and
 * takes its expected answers from testedAlone, which queries the colliders one at a time. The last
 * test counts allocations rather than checking which object was hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "PhysicsTestSupport.h"
#include "support/CountingAllocator.h"

namespace cp::physics {
namespace {

using test::boxAt;
using test::sphereAt;

// Starting at the origin along +z makes a hit's distance equal to the z of the surface struck, so
// expected distances can be read off the positions.
const Ray kForward{{0, 0, 0}, {0, 0, 1}};

TEST(Raycast, ReportsTheNearestColliderWhateverTheRegistrationOrder) {
  Engine engine;
  sphereAt(engine, {0, 0, 20}, 1.f, "far");
  // Registered between the two others, so neither a first-wins nor a last-wins search passes. The
  // box spans z 7 to 9, which gives the distance of 7 and a normal pointing back at the ray.
  GameObject& near = boxAt(engine, {0, 0, 8}, {2, 2, 2}, "near");
  sphereAt(engine, {0, 0, 14}, 1.f, "middle");
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast(kForward, 100.f, hit));
  EXPECT_EQ(hit.object, &near);
  EXPECT_EQ(hit.collider, near.getComponent<Collider>());
  EXPECT_NEAR(hit.distance, 7.f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 7.f, 1e-4f);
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

  // The wall's front face is at 10 - 0.5 = 9.5, so a reach of 9.4 falls just short and 9.6 just
  // arrives. The zone at 4.5 is within both reaches and must still not count, as it is a trigger.
  EXPECT_FALSE(world.raycast(kForward, 9.4f, hit));
  EXPECT_FALSE(world.raycastAny(kForward, 9.4f));
  EXPECT_TRUE(world.raycastAny(kForward, 9.6f));
}

TEST(Raycast, IgnoredObjectTakesItsDescendantsAlong) {
  Engine engine;
  GameObject& shooter = boxAt(engine, {0, 0, 2}, {1, 1, 1}, "shooter");
  GameObject& arm = engine.createObject("arm", &shooter.transform());
  arm.transform().setPosition({0, 0, 4});
  arm.addComponent<SphereCollider>(0.5f);
  GameObject& target = sphereAt(engine, {0, 0, 9}, 1.f, "target");

  RaycastHit hit;
  PhysicsWorld& world = PhysicsWorld::of(engine);
  // The ray starts behind the shooter, whose front face is at z = 1.5. The arm also lies before
  // the target, so hitting the target proves that both were skipped.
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
  // Returning true keeps a collider. The front of a is at 4 and that of b at 9, so a search that
  // settled on the nearest hit before asking the predicate would lose b.
  auto notVetoed = [&](const Collider& c) { return &c.gameObject() != vetoed; };
  QueryFilter filter;
  filter.where(notVetoed);
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast(kForward, 100.f, hit, filter));
  EXPECT_EQ(hit.object, &b);
}

TEST(Raycast, ZeroDirectionOrEmptyWorldFindsNothing) {
  Engine engine;
  PhysicsWorld& world = PhysicsWorld::of(engine);
  RaycastHit hit;
  EXPECT_FALSE(world.raycast(kForward, 100.f, hit));
  sphereAt(engine, {0, 0, 0}, 10.f);
  // The ray starts outside the sphere and has no direction to reach it by, so the query must
  // answer false.
  EXPECT_FALSE(world.raycast(Ray{{0, 0, -20}, {0, 0, 0}}, 100.f, hit));
}

// A small deterministic stream, so a failing ray can be replayed.
struct Lcg {
  std::uint32_t state;
  float next01() {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result lies in [0, 1): the largest is (2^24 -
    // 1) / 2^24.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next01(); }
};

// What the world must answer, from each collider tested alone: the nearest distance, bit for
// bit, and whether anything lies within reach.
struct Alone {
  bool any = false;
  // Meaningful only when any is true.
  float nearest = 0.f;
  // Holds each collider tied at the nearest distance, since the world may rightly report any one
  // of them as far as this comparison goes.
  std::vector<const Collider*> atNearest;
};
Alone testedAlone(const std::vector<Collider*>& colliders, const Ray& ray, float maxDistance) {
  Alone a;
  for (const Collider* c : colliders) {
    // Mirrors the world's default rules: unregistered colliders and triggers are not seen.
    if (!c->registered() || c->isTrigger) continue;
    RaycastHit h;
    if (!c->raycast(ray, maxDistance, h)) continue;
    // A strictly nearer hit drops the earlier ties, and the equality test below then adds the hit
    // itself. Distances 5, 3, 3 leave the two colliders at 3.
    if (!a.any || h.distance < a.nearest) {
      a.nearest = h.distance;
      a.atNearest.clear();
    }
    if (h.distance == a.nearest) a.atNearest.push_back(c);
    a.any = true;
  }
  return a;
}

// Colliders come and go in any order, so the world's lanes fill, empty and refill across their
// blocks; its answers stay those of the colliders tested one by one. Counts around a block's
// width, rays that start inside shapes, run along an axis or stop short.
TEST(Raycast, AnswersAsEachColliderAloneWouldThroughRegistrationChanges) {
  Engine engine;
  Lcg rng{2024u};
  std::vector<Collider*> colliders;
  for (int i = 0; i < 23; ++i) {
    const glm::vec3 at(rng.range(-6, 6), rng.range(-2, 2), rng.range(-6, 6));
    GameObject& o = engine.createObject("c" + std::to_string(i));
    o.transform().setPosition(at);
    o.transform().setRotation(glm::angleAxis(rng.range(0, 3.f), glm::vec3(0, 1, 0)));
    Collider* c = nullptr;
    switch (i % 3) {
      case 0:
        c = &o.addComponent<BoxCollider>(glm::vec3(rng.range(0.5f, 3), 1, rng.range(0.5f, 3)));
        break;
      case 1:
        c = &o.addComponent<SphereCollider>(rng.range(0.2f, 1.5f));
        break;
      default:
        c = &o.addComponent<CapsuleCollider>(0.4f, 1.8f);
    }
    // Makes colliders 3, 10 and 17 triggers. They stay registered and counted but must not be hit.
    c->isTrigger = i % 7 == 3;
    colliders.push_back(c);
  }
  PhysicsWorld& world = PhysicsWorld::of(engine);

  auto checkRays = [&](int round) {
    // This test never steps a frame, so without a sync the world could answer from poses taken
    // before a collider was moved.
    world.syncTransforms();
    for (int r = 0; r < 200; ++r) {
      glm::vec3 from(rng.range(-8, 8), rng.range(-3, 3), rng.range(-8, 8));
      glm::vec3 dir(rng.range(-1, 1), rng.range(-0.5f, 0.5f), rng.range(-1, 1));
      // Every fifth ray runs exactly along z, forward for r = 0, 10, 20 and backward for r = 5,
      // 15, 25, so two direction components are zero.
      if (r % 5 == 0) dir = glm::vec3(0.f, 0.f, r % 10 == 0 ? 1.f : -1.f);
      // Starts at a collider's own position; r = 27 picks collider 27 % 23 = 4.
      if (r % 9 == 0)
        from = colliders[static_cast<std::size_t>(r) % colliders.size()]->transform().position();
      const float reach = r % 4 == 0 ? rng.range(0.5f, 3.f) : 40.f;
      const Ray ray{from, dir};
      const Alone expected = testedAlone(colliders, ray, reach);
      RaycastHit hit;
      const bool found = world.raycast(ray, reach, hit);
      SCOPED_TRACE(::testing::Message() << "round " << round << " ray " << r);
      ASSERT_EQ(found, expected.any);
      ASSERT_EQ(world.raycastAny(ray, reach), expected.any);
      if (!found) continue;
      // Exact equality is intended: the world must give the same float as the collider tested
      // alone, not one merely close to it.
      EXPECT_EQ(hit.distance, expected.nearest);
      EXPECT_NE(std::find(expected.atNearest.begin(), expected.atNearest.end(), hit.collider),
                expected.atNearest.end());
      EXPECT_EQ(hit.object, &hit.collider->gameObject());
    }
  };
  checkRays(0);
  // Out of the middle of blocks and off the end, so the last colliders move into the holes.
  for (const int i : {1, 5, 6, 22, 13, 0, 21, 20})
    colliders[static_cast<std::size_t>(i)]->setEnabled(false);
  // 23 colliders less the 8 disabled; the three triggers are among those left.
  EXPECT_EQ(world.colliderCount(), 15);
  checkRays(1);
  for (const int i : {6, 0, 22}) colliders[static_cast<std::size_t>(i)]->setEnabled(true);
  colliders[9]->gameObject().setActive(false);
  colliders[4]->transform().setPosition({0, 0, 0});  // moved lanes still follow their shapes
  checkRays(2);
  // Includes colliders that are already disabled or inactive, and the count must still come to
  // exactly zero.
  for (Collider* c : colliders) c->gameObject().setActive(false);
  EXPECT_EQ(world.colliderCount(), 0);
  checkRays(3);
}

// Equally near colliders (stacked copies) are settled the same way however many blocks they
// span: the one registered last is reported.
TEST(Raycast, OnATieTheLastRegisteredColliderIsReported) {
  for (const int copies : {2, 4, 5, 9}) {
    Engine engine;
    // Spans x 2.5 to 3.5, clear of the ray. Being registered first, it keeps the copies from
    // starting at the world's first collider.
    boxAt(engine, {3, 0, 30}, {1, 1, 1}, "elsewhere");
    GameObject* last = nullptr;
    for (int i = 0; i < copies; ++i) last = &boxAt(engine, {0, 0, 8}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::of(engine).raycast(kForward, 100.f, hit)) << copies;
    EXPECT_EQ(hit.object, last) << copies;
  }
}

TEST(OverlapSphere, FindsTouchingCollidersOnly) {
  Engine engine;
  GameObject& touching = boxAt(engine, {3, 0, 0}, {2, 2, 2}, "touching");  // face at x = 2
  boxAt(engine, {3.2f, 0, 0}, {2, 2, 2}, "clear");                         // face at x = 2.2
  GameObject& inside = sphereAt(engine, {0, 0.5f, 0}, 0.2f, "inside");
  // Lies wholly within the query sphere, so only its trigger flag keeps it out of the result.
  GameObject& trigger = sphereAt(engine, {0, -1, 0}, 0.5f, "trigger");
  trigger.getComponent<Collider>()->isTrigger = true;

  std::vector<Collider*> found;
  const int n = PhysicsWorld::of(engine).overlapSphere({0, 0, 0}, 2.1f, found);
  ASSERT_EQ(n, 2);
  std::vector<GameObject*> objects;
  for (Collider* c : found) objects.push_back(&c->gameObject());
  EXPECT_NE(std::find(objects.begin(), objects.end(), &touching), objects.end());
  EXPECT_NE(std::find(objects.begin(), objects.end(), &inside), objects.end());
}

TEST(Raycast, AllocatesNothingPerCast) {
  Engine engine;
  for (int i = 0; i < 50; ++i) sphereAt(engine, {static_cast<float>(i % 10), 0, 5.f + i}, 0.4f);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  GameObject& self = boxAt(engine, {0, 0, 0}, {1, 1, 1});
  std::vector<Collider*> found;
  // Room for all 51 colliders, so growth of the result vector cannot be mistaken for an allocation
  // by the query.
  found.reserve(64);
  RaycastHit hit;
  world.raycast(kForward, 100.f, hit);  // first query of the frame takes the poses
  engine.step(1.f / 60.f);
  // Counting starts only after the setup and the first query, which are free to allocate.
  test::AllocationCounter counter;
  int hits = 0;
  for (int i = 0; i < 100; ++i) {
    // Ten of these steps fall inside the counted stretch, so stepping and taking the poses again
    // must not allocate either.
    if (i % 10 == 0) engine.step(1.f / 60.f);  // poses re-taken on a new frame
    hits += world.raycast(kForward, 100.f, hit, QueryFilter::ignoring(&self)) ? 1 : 0;
    hits += world.raycastAny(kForward, 100.f) ? 1 : 0;
    world.overlapSphere({0, 0, 10}, 3.f, found);
  }
  EXPECT_EQ(counter.count(), 0u);
  // Two casts in each of 100 rounds, all hitting: this shows the casts did real work while nothing
  // was allocated.
  EXPECT_EQ(hits, 200);
}

}  // namespace
}  // namespace cp::physics
