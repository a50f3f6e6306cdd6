#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TreeWalk.h"

namespace cp {
namespace {

struct Base : Component {};
struct Derived : Base {};
struct Unrelated : Component {};
// Not a component: a lookup by it crosses over from the component to the other base, which
// sits elsewhere in the object.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
struct Padding : Component {
  double filler[3] = {};
};
struct Mixed : Padding, Tagged {};

// The answers are remembered per component type: asking twice, over objects of the same types
// in another order, must give what dynamic_cast gives each time.
TEST(ComponentLookup, ByBaseAndAcrossBasesAsDynamicCastWould) {
  Engine engine;
  GameObject& a = engine.createObject("a");
  a.addComponent<Unrelated>();
  Derived& derived = a.addComponent<Derived>();
  Mixed& mixed = a.addComponent<Mixed>();
  GameObject& b = engine.createObject("b");
  Mixed& mixedB = b.addComponent<Mixed>();
  b.addComponent<Unrelated>();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(a.getComponent<Base>(), &derived);
    EXPECT_EQ(a.getComponent<Derived>(), &derived);
    EXPECT_EQ(b.getComponent<Base>(), nullptr);
    EXPECT_EQ(b.getComponent<Derived>(), nullptr);
    Tagged* tagged = a.getComponent<Tagged>();
    ASSERT_EQ(tagged, static_cast<Tagged*>(&mixed));
    EXPECT_NE(static_cast<void*>(tagged), static_cast<void*>(&mixed)) << "not at the start";
    EXPECT_EQ(tagged->tag, 7);
    EXPECT_EQ(b.getComponent<Tagged>(), static_cast<Tagged*>(&mixedB));
    EXPECT_EQ(b.getComponent<Padding>(), &mixedB);
    std::vector<Component*> all;
    a.getComponents(all);
    EXPECT_EQ(all.size(), 3u);
  }
}

TEST(ComponentLookup, ACopyIsFoundAsItsOriginalIs) {
  Engine engine;
  GameObject& a = engine.createObject("a");
  a.addComponent<Unrelated>();
  a.addComponent<Derived>();
  GameObject& copy = engine.instantiate(a);
  EXPECT_NE(copy.getComponent<Base>(), nullptr);
  EXPECT_NE(copy.getComponent<Base>(), a.getComponent<Base>());
  EXPECT_EQ(copy.getComponent<Tagged>(), nullptr);
}

// Const in, const out: what a const object or a const engine's walk hands over cannot be changed
// through it, and a mutable one still finds the same components, mutable.
TEST(ComponentLookup, AConstObjectHandsOutConstComponents) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  GameObject& child = engine.createObject("child", &parent.transform());
  Derived& onParent = parent.addComponent<Derived>();
  Derived& onChild = child.addComponent<Derived>();
  const GameObject& constChild = child;
  const GameObject& constParent = parent;

  static_assert(std::is_same_v<decltype(constChild.getComponent<Base>()), const Base*>);
  static_assert(std::is_same_v<decltype(child.getComponent<Base>()), Base*>);
  static_assert(std::is_same_v<decltype(constChild.getComponentInParent<Base>()), const Base*>);
  static_assert(std::is_same_v<decltype(constParent.getComponentInChildren<Base>()), const Base*>);
  EXPECT_EQ(constChild.getComponent<Base>(), &onChild);
  EXPECT_EQ(child.getComponent<Derived>(), &onChild);
  EXPECT_EQ(constChild.getComponentInParent<Unrelated>(), nullptr);
  EXPECT_EQ(constParent.getComponentInChildren<Derived>(), &onParent);
  std::vector<const Base*> all;
  constParent.getComponentsInChildren(all);
  EXPECT_EQ(all, (std::vector<const Base*>{&onParent, &onChild}));

  const Engine& constEngine = engine;
  int visited = 0;
  forEachActive(constEngine, [&](auto& object) {
    static_assert(std::is_same_v<decltype(object), const GameObject&>);
    ++visited;
  });
  forEachActive(engine, [&](auto& object) {
    static_assert(std::is_same_v<decltype(object), GameObject&>);
    ++visited;
  });
  EXPECT_EQ(visited, 4);
}

}  // namespace
}  // namespace cp
