/*
 * Pins down when the engine calls a behaviour's lifecycle methods, how game time follows the time
 * scale, and when delayed calls and destruction take effect. Probes append their calls to a
 * journal of strings, so comparing the journal checks both which calls came and in what order.
 * Time moves forward through engine.step or test::stepFor, which makes the timing tests
 * independent of the real clock. Destruction is requested first and carried out by a later step,
 * and handles show whether the object is still there.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace cp {
namespace {

using test::Probe;

// Keeps the entries that begin with the prefix, in journal order. rfind with position 0 can match
// at the start alone, so "p.s" picks "p.start" but not "p.update".
std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& j : journal) {
    if (j.rfind(prefix, 0) == 0) out.push_back(j);
  }
  return out;
}

TEST(Lifecycle, AwakeEnableAtOnceStartBeforeFirstUpdate) {
  Engine engine;
  std::vector<std::string> j;
  GameObject& o = engine.createObject("o");
  o.addComponent<Probe>(&j, "p");
  EXPECT_EQ(j, (std::vector<std::string>{"p.awake", "p.onEnable"}));
  engine.step(0.016f);
  EXPECT_EQ(j, (std::vector<std::string>{"p.awake", "p.onEnable", "p.start", "p.update", "p.lateUpdate"}));
}

TEST(Lifecycle, InactiveBehaviourNeitherStartsNorUpdatesUntilActivated) {
  Engine engine;
  std::vector<std::string> j;
  GameObject& o = engine.createObject("o");
  // The object must be inactive before the probe is added, since adding it to an active object
  // awakes it at once. Activation then awakes and enables it, and start waits for the next step.
  o.setActive(false);
  Probe& p = o.addComponent<Probe>(&j, "p");
  engine.step(0.016f);
  EXPECT_TRUE(j.empty());
  o.setActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"p.awake", "p.onEnable"}));
  engine.step(0.016f);
  EXPECT_EQ(p.updates, 1);
  o.setActive(false);
  EXPECT_EQ(j.back(), "p.onDisable");
  engine.step(0.016f);
  EXPECT_EQ(p.updates, 1);
}

TEST(Lifecycle, DisabledComponentIsAwokenButNotEnabled) {
  Engine engine;
  std::vector<std::string> j;
  GameObject& o = engine.createObject("o");
  o.setActive(false);
  Probe& p = o.addComponent<Probe>(&j, "p");
  // Disabled while the object is still inactive, so activation brings awake without onEnable.
  // Start is held back as well: the first step runs nothing, and start and the first update come
  // in the step after enabling.
  p.setEnabled(false);
  o.setActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"p.awake"}));
  engine.step(0.016f);
  EXPECT_EQ(p.updates, 0);
  p.setEnabled(true);
  engine.step(0.016f);
  EXPECT_EQ(only(j, "p.s"), (std::vector<std::string>{"p.start"}));
  EXPECT_EQ(p.updates, 1);
}

TEST(Lifecycle, BuildScopeDefersLifecycleUntilFieldsAreSet) {
  Engine engine;
  std::vector<std::string> j;
  {
    // While the scope lives, even an active object's component is not awoken, which leaves time to
    // set its fields. The held calls are made when the scope ends at the closing brace, so the
    // journal is checked again after it.
    Engine::BuildScope scope(engine);
    GameObject& o = engine.createObject("o");
    o.addComponent<Probe>(&j, "p");
    EXPECT_TRUE(j.empty());
  }
  EXPECT_EQ(j, (std::vector<std::string>{"p.awake", "p.onEnable"}));
}

TEST(Lifecycle, UpdatesRunInCreationOrderAndLateUpdateAfterAllUpdates) {
  Engine engine;
  std::vector<std::string> j;
  engine.createObject("a").addComponent<Probe>(&j, "a");
  engine.createObject("b").addComponent<Probe>(&j, "b");
  // Drops the awake and onEnable entries so that the comparison covers the step alone. Each phase
  // runs over both objects before the next phase begins.
  j.clear();
  engine.step(0.016f);
  EXPECT_EQ(j, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.lateUpdate",
                                         "b.lateUpdate"}));
}

TEST(Time, GameTimeIsRealTimeTimesScale) {
  Engine engine;
  engine.setTimeScale(0.5f);
  engine.step(0.1f);
  EXPECT_FLOAT_EQ(engine.deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), 0.1f);
  // At scale 0 a step adds nothing to game time but still counts in unscaled time: after two steps
  // of 0.1 s, time is 0.05 and unscaledTime is 0.2. A negative scale is clamped to 0.
  engine.setTimeScale(0.f);
  engine.step(0.1f);
  EXPECT_FLOAT_EQ(engine.deltaTime(), 0.f);
  EXPECT_NEAR(engine.time(), 0.05, 1e-6);
  EXPECT_NEAR(engine.unscaledTime(), 0.2, 1e-6);
  engine.setTimeScale(-3.f);
  EXPECT_EQ(engine.timeScale(), 0.f);
}

class Delayed : public Behaviour {
 public:
  int hits = 0;
  int others = 0;
  void hit() { ++hits; }
  void other() { ++others; }
};

TEST(DelayedCalls, RunAfterGameSecondsAndStopAtTimeScaleZero) {
  Engine engine;
  auto& d = engine.createObject("d").addComponent<Delayed>();
  // Due after 1 s of game time. The 5 s spent at scale 0 do not count, so the call is still
  // waiting at 0.5 + 0.45 = 0.95 s and comes at 1.01 s. It runs once and does not repeat.
  d.invoke(&Delayed::hit, 1.f);
  EXPECT_TRUE(d.isInvoking(&Delayed::hit));
  EXPECT_FALSE(d.isInvoking(&Delayed::other));
  test::stepFor(engine, 0.5f);
  engine.setTimeScale(0.f);
  test::stepFor(engine, 5.f);
  EXPECT_EQ(d.hits, 0);
  engine.setTimeScale(1.f);
  test::stepFor(engine, 0.45f);
  EXPECT_EQ(d.hits, 0);
  test::stepFor(engine, 0.06f);
  EXPECT_EQ(d.hits, 1);
  test::stepFor(engine, 2.f);
  EXPECT_EQ(d.hits, 1);
}

TEST(DelayedCalls, RunWhileInactiveButNeverAfterDestruction) {
  Engine engine;
  GameObject& a = engine.createObject("a");
  auto& da = a.addComponent<Delayed>();
  da.invoke(&Delayed::hit, 0.1f);
  // Deactivated after the call was scheduled, which does not cancel it. The other object is
  // destroyed before its call is due at 0.5 s, and that call must be dropped from the queue rather
  // than reach a dead component.
  a.setActive(false);
  GameObject& b = engine.createObject("b");
  auto& db = b.addComponent<Delayed>();
  Ref<Delayed> dbRef(db);
  db.invoke(&Delayed::hit, 0.5f);
  engine.destroy(b);
  test::stepFor(engine, 1.f);
  EXPECT_EQ(da.hits, 1) << "inactive objects still get their delayed calls";
  EXPECT_FALSE(dbRef);
  EXPECT_EQ(engine.pendingInvokeCount(), 0u);
}

TEST(DelayedCalls, CancelByMethod) {
  Engine engine;
  auto& d = engine.createObject("d").addComponent<Delayed>();
  d.invoke(&Delayed::hit, 0.1f);
  d.invoke(&Delayed::other, 0.1f);
  // Cancelling goes by method, so the call to other, due at the same moment on the same component,
  // still runs.
  d.cancelInvoke(&Delayed::hit);
  test::stepFor(engine, 0.5f);
  EXPECT_EQ(d.hits, 0);
  EXPECT_EQ(d.others, 1);
}

TEST(Destruction, TakesEffectAtTheEndOfTheFrameWithChildren) {
  Engine engine;
  std::vector<std::string> j;
  GameObject& parent = engine.createObject("parent");
  GameObject& child = engine.createObject("child", &parent.transform());
  child.addComponent<Probe>(&j, "c");
  Ref<GameObject> parentRef(parent);
  Ref<GameObject> childRef(child);
  engine.step(0.016f);
  engine.destroy(parent);
  EXPECT_TRUE(parentRef) << "destruction waits for the end of the frame";
  engine.step(0.016f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  // The child was not destroyed by name but goes with its parent, and its probe is disabled before
  // it is destroyed.
  EXPECT_EQ(j.back(), "c.onDestroy");
  EXPECT_EQ(j[j.size() - 2], "c.onDisable");
  EXPECT_EQ(engine.find("child"), nullptr);
}

TEST(Destruction, DelayedDestructionCountsGameTime) {
  Engine engine;
  GameObject& o = engine.createObject("o");
  Ref<GameObject> ref(o);
  // The delay is in game seconds: the object is alive at 0.9 s and gone by 1.1 s.
  engine.destroy(o, 1.f);
  test::stepFor(engine, 0.9f);
  EXPECT_TRUE(ref);
  test::stepFor(engine, 0.2f);
  EXPECT_FALSE(ref);
}

TEST(Destruction, RefToADestroyedObjectTestsFalseTheFrameAfter) {
  Engine engine;
  GameObject& o = engine.createObject("o");
  auto& d = o.addComponent<Delayed>();
  Ref<GameObject> objectRef(o);
  Ref<Delayed> componentRef(d);
  engine.destroy(o);
  EXPECT_TRUE(objectRef);
  engine.step(0.016f);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.get(), nullptr);
  // A new object may take the freed slot; the old handle must not see it.
  GameObject& fresh = engine.createObject("fresh");
  fresh.addComponent<Delayed>();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
}

TEST(Destruction, DestroyingOneComponentLeavesTheObject) {
  Engine engine;
  std::vector<std::string> j;
  GameObject& o = engine.createObject("o");
  auto& p = o.addComponent<Probe>(&j, "p");
  Ref<Probe> ref(p);
  // Destroying a component instead of its object also waits for the step, and the object can still
  // be found afterwards.
  engine.destroy(p);
  engine.step(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.getComponent<Probe>(), nullptr);
  EXPECT_EQ(engine.find("o"), &o);
}

}  // namespace
}  // namespace cp
