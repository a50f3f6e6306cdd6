/*
 * Covers the tree that objects form through their transforms: how activity and world poses pass
 * from parent to child, how children are indexed and reparented, how objects are found by name or
 * path, and how rotations are built. The expected poses are small enough to work out by hand.
 * Float results are compared within a tolerance because they pass through matrices and
 * quaternions.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "EngineTestSupport.h"
#include "platform/engine/Engine.h"

namespace cp {
namespace {

// Every component has to lie within eps on its own; this is not a test of the distance between the
// points.
bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST(ObjectTree, ActiveInHierarchyFollowsEveryAncestor) {
  Engine engine;
  GameObject& root = engine.createObject("root");
  GameObject& mid = engine.createObject("mid", &root.transform());
  GameObject& leaf = engine.createObject("leaf", &mid.transform());
  EXPECT_TRUE(leaf.activeInHierarchy());
  root.setActive(false);
  EXPECT_FALSE(mid.activeInHierarchy());
  EXPECT_FALSE(leaf.activeInHierarchy());
  // activeSelf is the object's own flag and stays true when an ancestor is switched off, so the
  // leaf comes back by itself once each object above it is active again.
  EXPECT_TRUE(leaf.activeSelf());
  mid.setActive(false);
  root.setActive(true);
  EXPECT_FALSE(leaf.activeInHierarchy()) << "an inactive parent keeps the leaf inactive";
  mid.setActive(true);
  EXPECT_TRUE(leaf.activeInHierarchy());
}

TEST(ObjectTree, WorldPoseComposesThroughParents) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  GameObject& child = engine.createObject("child", &parent.transform());
  child.transform().setLocalPosition({0, 0, 2});
  // Turning 90 degrees about y takes local +z to world +x.
  EXPECT_TRUE(near(child.transform().position(), {12, 0, 0}));
  EXPECT_TRUE(near(child.transform().forward(), {1, 0, 0}));
  // Setting the world position solves for the local one. The offset from the parent is (0, 5, 0),
  // which the parent's turn about y leaves unchanged.
  child.transform().setPosition({10, 5, 0});
  EXPECT_TRUE(near(child.transform().localPosition(), {0, 5, 0}));
}

TEST(ObjectTree, DetachingKeepsTheWorldPose) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  parent.transform().setPosition({3, 1, -2});
  parent.transform().setEulerAngles({0, 45, 0});
  parent.transform().setLocalScale({2, 2, 2});
  GameObject& child = engine.createObject("child", &parent.transform());
  // With the parent's scale of 2 and turn of 45 degrees, (1, 0, 1) becomes an offset of about
  // (2.83, 0, 0), so the child sits near (5.83, 1, -2) in the world.
  child.transform().setLocalPosition({1, 0, 1});
  const glm::vec3 before = child.transform().position();
  const glm::quat rotBefore = child.transform().rotation();
  child.transform().setParent(nullptr);
  EXPECT_EQ(child.transform().parent(), nullptr);
  EXPECT_TRUE(near(child.transform().position(), before));
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
  // abs accepts both.
  EXPECT_NEAR(std::abs(glm::dot(child.transform().rotation(), rotBefore)), 1.f, 1e-5f);
  // The child's own scale was 1; detached, it takes over the parent's factor of 2 to keep its
  // world size.
  EXPECT_TRUE(near(child.transform().localScale(), {2, 2, 2}));
  EXPECT_EQ(parent.transform().childCount(), 0);
  const auto roots = engine.roots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), &child), roots.end());
}

TEST(ObjectTree, ChildrenAreAddressedByPosition) {
  Engine engine;
  GameObject& root = engine.createObject("root");
  for (const char* n : {"a", "b", "c"}) engine.createObject(n, &root.transform());
  EXPECT_EQ(root.transform().child(1).gameObject().name(), "b");
  // Taking "a" out closes the gap: "b" moves from index 1 to 0 and "c" from 2 to 1, so an index
  // held across a setParent call may name another child.
  root.transform().child(0).setParent(nullptr);
  EXPECT_EQ(root.transform().child(0).gameObject().name(), "b");
  EXPECT_EQ(root.transform().child(1).gameObject().path(), "root/c");
}

TEST(ObjectTree, FindSkipsInactiveObjectsAndTakesPaths) {
  Engine engine;
  GameObject& canvas = engine.createObject("Canvas");
  GameObject& pause = engine.createObject("Pause", &canvas.transform());
  engine.createObject("Resume", &pause.transform());
  EXPECT_EQ(engine.find("Resume"), &pause.transform().child(0).gameObject());
  EXPECT_EQ(engine.find("Canvas/Pause/Resume"), engine.find("Resume"));
  // "Resume" is itself still active, but find goes by activity in the hierarchy, so an inactive
  // parent hides it.
  pause.setActive(false);
  EXPECT_EQ(engine.find("Resume"), nullptr);
  EXPECT_EQ(engine.find("Nothing"), nullptr);
}

TEST(ObjectTree, LookAtTurnsForwardAtThePoint) {
  Engine engine;
  GameObject& o = engine.createObject("o");
  o.transform().setPosition({1, 0, 1});
  o.transform().lookAt({1, 0, 5});
  EXPECT_TRUE(near(o.transform().forward(), {0, 0, 1}));
  // The point lies 4 units along -x from the object, so forward becomes (-1, 0, 0) and up stays
  // upright.
  o.transform().lookAt({-3, 0, 1});
  EXPECT_TRUE(near(o.transform().forward(), {-1, 0, 0}));
  EXPECT_TRUE(near(o.transform().up(), {0, 1, 0}));
}

TEST(ObjectTree, EulerAnglesRoundTrip) {
  for (glm::vec3 e : {glm::vec3(0, 90, 0), glm::vec3(30, 45, 10), glm::vec3(350, 270, 0)}) {
    // The angles may come back as a different triple for the same turn, such as -10 for 350
    // degrees, so the directions they give for +z are compared instead of the numbers.
    const glm::vec3 back = quatToEuler(eulerToQuat(e));
    EXPECT_LT(glm::length(glm::vec3(eulerToQuat(back) * glm::vec3(0, 0, 1)) -
                          glm::vec3(eulerToQuat(e) * glm::vec3(0, 0, 1))),
              1e-4f);
  }
}

}  // namespace
}  // namespace cp
