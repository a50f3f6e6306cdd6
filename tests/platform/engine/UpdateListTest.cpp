#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace cp {
namespace {

using test::kStep;

// Notes each update and lateUpdate, and runs an action in its update: what one behaviour does
// to the others in the middle of the frame's pass.
class Runner : public Behaviour {
 public:
  Runner(std::vector<std::string>* journal, std::string tag)
      : journal_(journal), tag_(std::move(tag)) {}
  std::function<void()> onUpdate;
  void update() override {
    journal_->push_back(tag_);
    if (onUpdate) onUpdate();
  }
  void lateUpdate() override { journal_->push_back(tag_ + ".late"); }

 private:
  std::vector<std::string>* journal_;
  std::string tag_;
};

// A behaviour with no frame hooks at all: in no list.
class Idle : public Behaviour {};

struct Frame {
  Engine engine;
  std::vector<std::string> journal;
  Runner& add(GameObject& object, const std::string& tag) {
    return object.addComponent<Runner>(&journal, tag);
  }
  std::vector<std::string> step() {
    journal.clear();
    engine.step(kStep);
    return journal;
  }
};

using Journal = std::vector<std::string>;

TEST(UpdateList, WhatIsInTheListFollowsActiveAndEnabled) {
  // Each case changes the tree between two frames; the second frame says who ran.
  struct Case {
    const char* name;
    std::function<void(GameObject& parent, GameObject& child, Runner& p, Runner& c)> change;
    Journal ran;
  };
  const std::vector<Case> cases = {
      {"nothing", [](auto&, auto&, auto&, auto&) {}, {"p", "c", "p.late", "c.late"}},
      {"parent off", [](GameObject& parent, auto&, auto&, auto&) { parent.setActive(false); }, {}},
      {"child off",
       [](auto&, GameObject& child, auto&, auto&) { child.setActive(false); },
       {"p", "p.late"}},
      {"parent off and on",
       [](GameObject& parent, auto&, auto&, auto&) {
         parent.setActive(false);
         parent.setActive(true);
       },
       {"p", "c", "p.late", "c.late"}},
      {"child off, parent off and on",
       [](GameObject& parent, GameObject& child, auto&, auto&) {
         child.setActive(false);
         parent.setActive(false);
         parent.setActive(true);
       },
       {"p", "p.late"}},
      {"parent disabled",
       [](auto&, auto&, Runner& p, auto&) { p.setEnabled(false); },
       {"c", "c.late"}},
      {"child disabled and enabled again",
       [](auto&, auto&, auto&, Runner& c) {
         c.setEnabled(false);
         c.setEnabled(true);
       },
       {"p", "c", "p.late", "c.late"}},
      {"disabled while inactive, then activated",
       [](auto&, GameObject& child, auto&, Runner& c) {
         child.setActive(false);
         c.setEnabled(false);
         child.setActive(true);
       },
       {"p", "p.late"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Frame f;
    GameObject& parent = f.engine.createObject("parent");
    GameObject& child = f.engine.createObject("child", &parent.transform());
    Runner& p = f.add(parent, "p");
    Runner& c = f.add(child, "c");
    f.step();
    k.change(parent, child, p, c);
    EXPECT_EQ(f.step(), k.ran);
  }
}

TEST(UpdateList, ComingBackKeepsCreationOrder) {
  Frame f;
  std::vector<GameObject*> objects;
  std::vector<Runner*> runners;
  for (const char* tag : {"a", "b", "c", "d"}) {
    objects.push_back(&f.engine.createObject(tag));
    runners.push_back(&f.add(*objects.back(), tag));
  }
  f.step();
  runners[1]->setEnabled(false);
  objects[0]->setActive(false);
  objects[3]->setActive(false);
  EXPECT_EQ(f.step(), (Journal{"c", "c.late"}));
  // Back in the opposite order from the one they were made in.
  objects[3]->setActive(true);
  runners[1]->setEnabled(true);
  objects[0]->setActive(true);
  EXPECT_EQ(f.step(), (Journal{"a", "b", "c", "d", "a.late", "b.late", "c.late", "d.late"}));
}

TEST(UpdateList, ChangesDuringThePassActAsIfEachWereAskedInItsTurn) {
  Frame f;
  Runner& a = f.add(f.engine.createObject("a"), "a");
  Runner& b = f.add(f.engine.createObject("b"), "b");
  Runner& c = f.add(f.engine.createObject("c"), "c");
  Runner& d = f.add(f.engine.createObject("d"), "d");
  f.step();
  d.setEnabled(false);
  // b switches off the one after it and brings back one after that; c switches a off, whose
  // turn has passed this frame.
  b.onUpdate = [&] {
    c.setEnabled(false);
    d.setEnabled(true);
  };
  c.onUpdate = [&] { a.setEnabled(false); };
  EXPECT_EQ(f.step(), (Journal{"a", "b", "d", "a.late", "b.late", "d.late"})) << "c was off";
  // Now c comes back in b's turn and switches a off again, and d brings a back: a, whose turn
  // has passed, is not called twice.
  b.onUpdate = [&] { c.setEnabled(true); };
  d.onUpdate = [&] { a.setEnabled(true); };
  EXPECT_EQ(f.step(), (Journal{"a", "b", "c", "d", "a.late", "b.late", "c.late", "d.late"}));
}

TEST(UpdateList, ABehaviourMadeDuringUpdateStartsNextFrameAfterTheOthers) {
  Frame f;
  GameObject& spawner = f.engine.createObject("spawner");
  Runner& first = f.add(spawner, "first");
  f.add(f.engine.createObject("later"), "later");
  f.step();
  first.onUpdate = [&] {
    f.add(f.engine.createObject("made"), "made");
    first.onUpdate = nullptr;
  };
  EXPECT_EQ(f.step(), (Journal{"first", "later", "first.late", "later.late"}));
  EXPECT_EQ(f.step(), (Journal{"first", "later", "made", "first.late", "later.late", "made.late"}));
}

TEST(UpdateList, DestroyedDuringUpdateRunsToTheEndOfTheFrameThenLeaves) {
  Frame f;
  GameObject& victim = f.engine.createObject("victim");
  Runner& killer = f.add(f.engine.createObject("killer"), "killer");
  f.add(victim, "victim");
  f.add(f.engine.createObject("after"), "after");
  f.step();
  killer.onUpdate = [&] {
    f.engine.destroy(victim);
    killer.onUpdate = nullptr;
  };
  EXPECT_EQ(f.step(),
            (Journal{"killer", "victim", "after", "killer.late", "victim.late", "after.late"}));
  EXPECT_EQ(f.step(), (Journal{"killer", "after", "killer.late", "after.late"}));
  // A behaviour destroyed on its own, and one added where it was, keep the list sound.
  GameObject& again = f.engine.createObject("again");
  f.add(again, "again");
  f.engine.destroy(again);
  EXPECT_EQ(f.step(),
            (Journal{"killer", "after", "again", "killer.late", "after.late", "again.late"}));
  f.add(f.engine.createObject("new"), "new");
  EXPECT_EQ(f.step(), (Journal{"killer", "after", "new", "killer.late", "after.late", "new.late"}));
}

TEST(UpdateList, IdleAndInactiveBehavioursAreNeverCalled) {
  Frame f;
  GameObject& sleeping = f.engine.createObject("sleeping");
  sleeping.setActive(false);
  for (int i = 0; i < 50; ++i) {
    f.add(f.engine.createObject("off", &sleeping.transform()), "off");
    f.engine.createObject("idle").addComponent<Idle>();
  }
  f.add(f.engine.createObject("on"), "on");
  EXPECT_EQ(f.step(), (Journal{"on", "on.late"}));
  sleeping.setActive(true);
  EXPECT_EQ(f.step().size(), 2u * 51u);
}

}  // namespace
}  // namespace cp
