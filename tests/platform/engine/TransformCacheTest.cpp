/*
 * Checks that cached world transforms stay equal to the same values worked out afresh from local
 * poses. The helpers walk up the parents without using any cached world value, and Chain supplies
 * a small hierarchy whose caches are already filled, so a change that fails to reach a descendant
 * shows up as a stale result. Further tests cover the move stamps, the tree version, which follows
 * structure and not poses, and copies made by instantiate. Comparisons are exact, so the order of
 * the floating-point operations matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"

namespace cp {
namespace {

// The world matrix composed from scratch, root first, as the cache must agree with bit for bit.
glm::mat4 composed(const Transform& t) {
  // The parent's matrix goes on the left, and the product is built from the root down. Grouping
  // the factors another way could round differently and break the exact comparison.
  return t.parent() ? composed(*t.parent()) * t.localMatrix() : t.localMatrix();
}

// Works from the leaf upwards, unlike composed, and applies each ancestor's scale, then rotation,
// then position. In Chain the leaf's (0.5, 0, 1) is scaled by mid to (1, 0, 2), turned by mid's
// rotation, and at the top shifted by (1, 2, 3). It is kept apart from the matrix version because
// the two may round differently.
glm::vec3 composedPosition(const Transform& t) {
  glm::vec3 p = t.localPosition();
  for (const Transform* a = t.parent(); a; a = a->parent()) {
    p = a->localPosition() + a->localRotation() * (a->localScale() * p);
  }
  return p;
}

// A three-level chain, read once so every cache is filled before the change under test.
struct Chain {
  // The engine must stay the first member: the references below are initialised from it in
  // declaration order, and each parent must exist before its child.
  Engine engine;
  GameObject& top = engine.createObject("top");
  GameObject& mid = engine.createObject("mid", &top.transform());
  GameObject& leaf = engine.createObject("leaf", &mid.transform());
  GameObject& other = engine.createObject("other");
  Chain() {
    top.transform().setPosition({1, 2, 3});
    mid.transform().setLocalEulerAngles({0, 30, 0});
    mid.transform().setLocalScale({2, 1, 2});
    leaf.transform().setLocalPosition({0.5f, 0, 1});
    other.transform().setPosition({-4, 0, 0});
    other.transform().setLocalEulerAngles({10, 0, 0});
    readAll();
  }
  // Only the act of reading counts, so the results are discarded. Call it again after a change
  // when a later change has to meet filled caches.
  void readAll() {
    for (GameObject* o : {&top, &mid, &leaf, &other}) {
      (void)o->transform().localToWorldMatrix();
      (void)o->transform().worldToLocalMatrix();
      (void)o->transform().position();
      (void)o->transform().rotation();
    }
  }
};

TEST(TransformCache, AMoveAnywhereUpTheChainReachesTheLeaf) {
  struct Case {
    const char* name;
    std::function<void(Chain&)> move;
  };
  const std::vector<Case> cases = {
      {"top local position",
       [](Chain& c) {
         // The top has no rotation or scale of its own, so going from (1, 2, 3) to (5, 0, 0)
         // shifts the leaf by (4, -2, -3) in the world.
         c.top.transform().setLocalPosition({5, 0, 0});
       }},
      {"top world position",
       [](Chain& c) {
         c.top.transform().setPosition({0, 7, 0});
       }},
      {"mid rotation",
       [](Chain& c) {
         c.mid.transform().setLocalEulerAngles({0, 90, 0});
       }},
      {"mid scale",
       [](Chain& c) {
         c.mid.transform().setLocalScale({1, 3, 1});
       }},
      {"top turned",
       [](Chain& c) {
         c.top.transform().rotate({0, 45, 0});
       }},
      {"top looks",
       [](Chain& c) {
         c.top.transform().lookAt({10, 0, 10});
       }},
      {"top translated",
       [](Chain& c) {
         c.top.transform().translate({0, 0, 2});
       }},
      {"leaf itself",
       [](Chain& c) {
         c.leaf.transform().setLocalPosition({0, 1, 0});
       }},
      {"mid re-parented keeping its local pose",
       [](Chain& c) { c.mid.transform().setParent(&c.other.transform(), false); }},
      {"mid re-parented keeping its world pose",
       [](Chain& c) { c.mid.transform().setParent(&c.other.transform(), true); }},
      {"mid detached", [](Chain& c) { c.mid.transform().setParent(nullptr, false); }},
      {"the new parent moves after the re-parenting",
       [](Chain& c) {
         c.mid.transform().setParent(&c.other.transform(), false);
         // Fills the caches under the new parent. Without this read they could still be stale from
         // the re-parenting, and the move that follows would not be tested by itself.
         c.readAll();
         c.other.transform().setPosition({0, -3, 9});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new chain for each case, so no case starts from a pose left by another.
    Chain c;
    const glm::mat4 before = c.leaf.transform().localToWorldMatrix();
    k.move(c);
    const Transform& leaf = c.leaf.transform();
    // Guards the checks below: a change that did nothing would leave the old cached values correct
    // and let them pass.
    EXPECT_NE(leaf.localToWorldMatrix(), before) << "the change moved the leaf";
    EXPECT_EQ(leaf.localToWorldMatrix(), composed(leaf));
    EXPECT_EQ(leaf.worldToLocalMatrix(), glm::inverse(composed(leaf)));
    EXPECT_EQ(leaf.position(), composedPosition(leaf));
    EXPECT_EQ(c.mid.transform().localToWorldMatrix(), composed(c.mid.transform()));
  }
}

TEST(TransformCache, AMoveLeavesEverythingOffTheChainAsItWas) {
  Chain c;
  const glm::mat4 other = c.other.transform().localToWorldMatrix();
  const std::uint64_t otherMoved = c.other.transform().movedAt();
  // Taken after the chain is set up, so the moves made while building it do not count as moves
  // since this stamp.
  const std::uint64_t stamp = c.engine.poseClock();
  EXPECT_FALSE(c.leaf.transform().movedSince(stamp));
  c.leaf.transform().setLocalPosition({9, 9, 9});
  EXPECT_TRUE(c.leaf.transform().movedSince(stamp));
  // Must be checked before the top moves below, because that move reaches mid as well.
  EXPECT_FALSE(c.mid.transform().movedSince(stamp)) << "a child's move is not its parent's";
  c.top.transform().setLocalPosition({0, 0, 1});
  EXPECT_TRUE(c.mid.transform().movedSince(stamp)) << "a parent's move is its children's";
  EXPECT_EQ(c.other.transform().movedAt(), otherMoved);
  EXPECT_EQ(c.other.transform().localToWorldMatrix(), other);
}

TEST(TransformCache, TheTreeVersionMovesWithWhatIsInTheTreeNotWithPoses) {
  Chain c;
  const Transform& top = c.top.transform();
  struct Case {
    const char* name;
    std::function<void(Chain&)> change;
    bool changesTree;
  };
  // The cases run in turn on the same chain and build on each other. Detaching mid has to come
  // last: it takes the leaf out from under the top, and later changes to the leaf would no longer
  // be in the top's tree.
  const std::vector<Case> cases = {
      {"a pose",
       [](Chain& ch) {
         ch.leaf.transform().setLocalPosition({1, 1, 1});
       },
       false},
      {"activity", [](Chain& ch) { ch.leaf.setActive(false); }, false},
      {"a child made", [](Chain& ch) { ch.engine.createObject("x", &ch.leaf.transform()); }, true},
      {"a component added", [](Chain& ch) { ch.leaf.addComponent<Shape>(); }, true},
      {"a rename", [](Chain& ch) { ch.leaf.setName("renamed"); }, true},
      {"an object brought in",
       [](Chain& ch) { ch.other.transform().setParent(&ch.leaf.transform()); }, true},
      {"a child taken away", [](Chain& ch) { ch.mid.transform().setParent(nullptr); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Read afresh for each case, so only that case's change is measured.
    const std::uint64_t before = top.treeVersion();
    k.change(c);
    EXPECT_EQ(top.treeVersion() != before, k.changesTree);
  }
  // Destruction is seen at the end of the frame, when it happens.
  Chain d;
  d.leaf.addComponent<Shape>();
  // Read after the shape is added, so the addition cannot be mistaken for the effect of its
  // destruction.
  const std::uint64_t before = d.top.transform().treeVersion();
  d.engine.destroy(*d.leaf.getComponent<Shape>());
  d.engine.step(1.f / 60.f);
  EXPECT_NE(d.top.transform().treeVersion(), before);
  const std::uint64_t after = d.top.transform().treeVersion();
  // Now the whole object goes, not just a component. Once the step has run, d.leaf refers to a
  // destroyed object, so only d.top is used from there on.
  d.engine.destroy(d.leaf);
  d.engine.step(1.f / 60.f);
  EXPECT_NE(d.top.transform().treeVersion(), after);
}

// The original mid hangs under top and the copy under other, so world values carried over from the
// original would be wrong for the copy.
TEST(TransformCache, AnInstantiatedCopyComposesItsOwnWorld) {
  Chain c;
  GameObject& copy = c.engine.instantiate(c.mid, &c.other.transform());
  // Mid has a single child, so child 0 of the copy is the copied leaf.
  const Transform& leaf = copy.transform().child(0);
  EXPECT_EQ(leaf.localToWorldMatrix(), composed(leaf));
  EXPECT_EQ(leaf.position(), composedPosition(leaf));
  // The checks above have filled the copy's caches, so this move shows that the copy follows its
  // own parent.
  c.other.transform().setPosition({3, 3, 3});
  EXPECT_EQ(leaf.localToWorldMatrix(), composed(leaf));
  EXPECT_EQ(leaf.position(), composedPosition(leaf));
}

}  // namespace
}  // namespace cp
