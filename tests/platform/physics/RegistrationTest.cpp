/*
 * Checks which colliders a world knows about and when it notices that they moved. The Registration
 * tests switch, destroy, copy and reload objects, then confirm through ray hits and colliderCount
 * that the world followed. The Poses tests move things and show that queries answer from poses
 * taken earlier until a new frame, a sync or a mark refreshes them. Nearly all of them ask through
 * hits, which casts one fixed ray along +z.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace cp::physics {
namespace {

using test::sphereAt;

const Ray kForward{{0, 0, 0}, {0, 0, 1}};

// True only when the expected object is the nearest hit; a false result can mean either that
// nothing was hit or that something else was in front.
bool hits(Engine& engine, const GameObject& expected) {
  RaycastHit hit;
  return PhysicsWorld::of(engine).raycast(kForward, 100.f, hit) && hit.object == &expected;
}

TEST(Registration, OnlyEnabledCollidersOnActiveObjectsAreSeen) {
  Engine engine;
  GameObject& s = sphereAt(engine, {0, 0, 5}, 1.f);
  auto* collider = s.getComponent<Collider>();
  EXPECT_TRUE(hits(engine, s));

  collider->setEnabled(false);
  // No step comes between, so disabling must unregister the collider at once.
  EXPECT_FALSE(collider->registered());
  EXPECT_FALSE(hits(engine, s));
  collider->setEnabled(true);
  EXPECT_TRUE(hits(engine, s));

  s.setActive(false);
  EXPECT_FALSE(hits(engine, s));
  s.setActive(true);
  EXPECT_TRUE(hits(engine, s));

  engine.destroy(s);
  // Removal is checked only after a step, so the test does not settle whether destroy acts
  // immediately.
  engine.step(1.f / 60.f);
  RaycastHit hit;
  EXPECT_FALSE(PhysicsWorld::of(engine).raycast(kForward, 100.f, hit));
  EXPECT_EQ(PhysicsWorld::of(engine).colliderCount(), 0);
}

TEST(Registration, OneWorldPerEngineKeptAcrossScenes) {
  Engine engine;
  engine.scenes().add("a", [](SceneBuild& s) { sphereAt(s.engine(), {0, 0, 5}, 1.f, "a"); });
  engine.scenes().add("b", [](SceneBuild& s) { sphereAt(s.engine(), {0, 0, 7}, 1.f, "b"); });
  engine.loadScene("a");
  engine.step(1.f / 60.f);
  PhysicsWorld* first = &PhysicsWorld::of(engine);
  EXPECT_EQ(first->colliderCount(), 1);
  engine.loadScene("b");
  engine.step(1.f / 60.f);
  EXPECT_EQ(&PhysicsWorld::of(engine), first);
  // A count of 1 shows that the collider of scene a left as that of b arrived; the pointer taken
  // before the load is still in use here.
  ASSERT_EQ(first->colliderCount(), 1);
  RaycastHit hit;
  ASSERT_TRUE(first->raycast(kForward, 100.f, hit));
  EXPECT_EQ(hit.object->name(), "b");

  Engine other;
  EXPECT_NE(&PhysicsWorld::of(other), first);
  EXPECT_EQ(PhysicsWorld::of(other).colliderCount(), 0);
}

TEST(Registration, ACopyRegistersItsOwnColliders) {
  Engine engine;
  GameObject& original = sphereAt(engine, {0, 0, 5}, 1.f, "original");
  GameObject& copy = engine.instantiate(original);
  // Puts the copy's front at z = 2, ahead of the original's at 4, so the ray tells the two apart.
  copy.transform().setPosition({0, 0, 3});
  engine.step(1.f / 60.f);
  EXPECT_EQ(PhysicsWorld::of(engine).colliderCount(), 2);
  EXPECT_TRUE(hits(engine, copy));
  engine.destroy(copy);
  engine.step(1.f / 60.f);
  EXPECT_TRUE(hits(engine, original));
}

TEST(Poses, TakenOnEachFrameAndOnRequest) {
  Engine engine;
  GameObject& a = sphereAt(engine, {0, 0, 5}, 1.f, "a");
  GameObject& b = sphereAt(engine, {0, 0, 10}, 1.f, "b");
  PhysicsWorld& world = PhysicsWorld::of(engine);
  EXPECT_TRUE(hits(engine, a));

  // Moves a behind b, so the object hit reveals whether the old or the new pose is in use.
  a.transform().setPosition({0, 0, 20});
  // Within the same frame the world still sees the pose it took...
  EXPECT_TRUE(hits(engine, a));
  // ...until asked to take the poses again,
  world.syncTransforms();
  EXPECT_TRUE(hits(engine, b));
  // or a new frame begins.
  a.transform().setPosition({0, 0, 5});
  engine.step(1.f / 60.f);
  EXPECT_TRUE(hits(engine, a));

  // With this on, a query sees the move without a step or an explicit sync.
  world.autoSyncTransforms = true;
  a.transform().setPosition({0, 0, 20});
  EXPECT_TRUE(hits(engine, b));
  world.autoSyncTransforms = false;
  a.transform().setPosition({0, 0, 5});
  // Automatic syncing is off again and no frame begins, so the mark alone must make the next query
  // take the new pose.
  world.markMoved();
  EXPECT_TRUE(hits(engine, a));
}

// The world makes a shape again only when something it is made from changed: each of those
// must be seen at the next sync.
TEST(Poses, ASyncSeesAParentMoveAReparentingAndAChangedMeasure) {
  Engine engine;
  GameObject& holder = engine.createObject("holder");
  GameObject& box = engine.createObject("box", &holder.transform());
  BoxCollider& collider = box.addComponent<BoxCollider>(glm::vec3(1.f));
  box.transform().setLocalPosition({0, 0, 5});
  GameObject& elsewhere = engine.createObject("elsewhere");
  elsewhere.transform().setPosition({0, 50, 0});
  PhysicsWorld& world = PhysicsWorld::of(engine);
  world.syncTransforms();
  EXPECT_TRUE(hits(engine, box));

  holder.transform().setPosition({0, 10, 0});
  world.syncTransforms();
  EXPECT_FALSE(hits(engine, box)) << "the parent took it up";
  holder.transform().setPosition({0, 0, 0});
  world.syncTransforms();
  EXPECT_TRUE(hits(engine, box));

  // Passing false keeps the local position, so the box lands at (0, 50, 5) instead of staying
  // where it was.
  box.transform().setParent(&elsewhere.transform(), false);
  world.syncTransforms();
  EXPECT_FALSE(hits(engine, box)) << "its new parent holds it 50 up";
  box.transform().setParent(&holder.transform(), false);
  world.syncTransforms();
  EXPECT_TRUE(hits(engine, box));

  // A plain field write with no call to announce it. The box now spans y 2.5 to 3.5, above the
  // ray.
  collider.center = {0, 3, 0};
  engine.step(1.f / 60.f);
  EXPECT_FALSE(hits(engine, box)) << "its centre moved off the ray";
  // Half of 7 around a centre at y = 3 spans -0.5 to 6.5, which takes in the ray at y = 0.
  collider.size = {1, 7, 1};
  engine.step(1.f / 60.f);
  EXPECT_TRUE(hits(engine, box)) << "grown tall enough to reach it again";
}

}  // namespace
}  // namespace cp::physics
