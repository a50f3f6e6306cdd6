/*
 * Counts allocations over running frames and over lookups by name, and expects zero for both. Each
 * test does its setup before creating the AllocationCounter, because building objects and the
 * first frames may allocate.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "support/CountingAllocator.h"

namespace cp {
namespace {

class Counter : public Behaviour {
 public:
  int n = 0;
  void update() override { ++n; }
};

class Waiter : public Behaviour {
 public:
  // Alternates a timed wait with a one-frame wait, so both kinds of resumption recur while the
  // counter runs.
  Routine loop() {
    for (;;) {
      co_await waitSeconds(0.1f);
      co_await nextFrame();
    }
  }
  // Schedules itself again on each call, so one ping() keeps a timer going.
  void ping() { invoke(&Waiter::ping, 0.05f); }
};

TEST(Allocation, SteadyStateFrameAllocatesNothing) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.createObject("o").addComponent<Counter>();
  auto& w = engine.createObject("w").addComponent<Waiter>();
  w.startRoutine(w.loop());
  w.ping();
  // Warm up: the first frames start behaviours and size the queues.
  for (int i = 0; i < 10; ++i) engine.step(test::kStep);
  test::AllocationCounter counter;
  for (int i = 0; i < 120; ++i) engine.step(test::kStep);
  EXPECT_EQ(counter.count(), 0u);
}

TEST(Allocation, LookupsByNameAllocateNothing) {
  Engine engine;
  GameObject& canvas = engine.createObject("Canvas");
  engine.createObject("MenuSound");
  // The inner call makes Hud under Canvas first, then Timer is made under Hud.
  engine.createObject("Timer", &engine.createObject("Hud", &canvas.transform()).transform());
  test::AllocationCounter counter;
  EXPECT_NE(engine.find("Timer"), nullptr);
  EXPECT_NE(engine.find("Canvas/Hud/Timer"), nullptr);
  EXPECT_EQ(engine.find("Missing"), nullptr);
  EXPECT_NE(canvas.transform().child(0).child(0).position(), glm::vec3(1e9f));
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace cp
