/*
 * Tests routines, coroutines that a behaviour starts and the engine resumes as frames pass. A
 * routine runs up to its first wait inside startRoutine, then goes on when its game-time,
 * real-time or next-frame wait is over. It ends by finishing, by being stopped through its id, or
 * when its object is deactivated or destroyed. Each routine leaves marks on its component, so the
 * tests can see how far it got.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace cp {
namespace {

class Runner : public Behaviour {
 public:
  std::vector<std::string> marks;
  Routine waits() {
    marks.push_back("begin");
    co_await waitSeconds(1.f);
    marks.push_back("after 1s");
    co_await nextFrame();
    marks.push_back("next frame");
  }
  Routine realWait() {
    co_await waitRealSeconds(0.5f);
    marks.push_back("real");
  }
  // Has no end of its own, so it goes on until something outside stops it; that makes it the
  // routine for the stopping tests.
  Routine forever() {
    for (;;) {
      co_await nextFrame();
      marks.push_back("tick");
    }
  }
  Routine selfDeactivating() {
    co_await nextFrame();
    // Deactivating the object stops the routine, but the code up to the next co_await still runs,
    // since a coroutine can be dropped only where it is suspended.
    gameObject().setActive(false);
    marks.push_back("still running after deactivating");
    co_await nextFrame();
    marks.push_back("must not resume");
  }
};

TEST(Routines, RunToFirstWaitAtOnceThenResumeInGameTime) {
  Engine engine;
  auto& r = engine.createObject("r").addComponent<Runner>();
  r.startRoutine(r.waits());
  EXPECT_EQ(r.marks, (std::vector<std::string>{"begin"}));
  test::stepFor(engine, 0.95f);
  EXPECT_EQ(r.marks.size(), 1u);
  // Brings game time to the full second. The nextFrame wait that follows is not over in the same
  // step, so the last mark needs one more step.
  test::stepFor(engine, 0.05f);
  EXPECT_EQ(r.marks.back(), "after 1s");
  engine.step(test::kStep);
  EXPECT_EQ(r.marks.back(), "next frame");
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(Routines, StopAtTimeScaleZeroAndResume) {
  Engine engine;
  auto& r = engine.createObject("r").addComponent<Runner>();
  r.startRoutine(r.waits());
  test::stepFor(engine, 0.5f);
  engine.setTimeScale(0.f);
  test::stepFor(engine, 10.f);
  EXPECT_EQ(r.marks.size(), 1u) << "a game-time wait must not pass while time stands still";
  engine.setTimeScale(1.f);
  test::stepFor(engine, 0.5f);
  EXPECT_EQ(r.marks.back(), "after 1s");
}

TEST(Routines, RealTimeWaitIgnoresTheTimeScale) {
  Engine engine;
  auto& r = engine.createObject("r").addComponent<Runner>();
  // With game time standing still, the 0.5 s wait can end only by real time, which passes 0.6 s
  // here.
  engine.setTimeScale(0.f);
  r.startRoutine(r.realWait());
  test::stepFor(engine, 0.6f);
  EXPECT_EQ(r.marks, (std::vector<std::string>{"real"}));
}

TEST(Routines, StoppedByDeactivationAndDestruction) {
  Engine engine;
  GameObject& a = engine.createObject("a");
  auto& ra = a.addComponent<Runner>();
  ra.startRoutine(ra.forever());
  GameObject& b = engine.createObject("b");
  auto& rb = b.addComponent<Runner>();
  rb.startRoutine(rb.forever());
  // One step gives each routine one tick, which proves that both were running before they are
  // stopped.
  engine.step(test::kStep);
  EXPECT_EQ(ra.marks.size(), 1u);
  a.setActive(false);
  engine.destroy(b);
  test::stepFor(engine, 0.5f);
  EXPECT_EQ(ra.marks.size(), 1u);
  a.setActive(true);
  test::stepFor(engine, 0.5f);
  EXPECT_EQ(ra.marks.size(), 1u) << "reactivation does not revive a stopped routine";
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectFinishesItsStepAndStops) {
  Engine engine;
  auto& r = engine.createObject("r").addComponent<Runner>();
  r.startRoutine(r.selfDeactivating());
  test::stepFor(engine, 0.2f);
  EXPECT_EQ(r.marks, (std::vector<std::string>{"still running after deactivating"}));
}

TEST(Routines, StopOneRoutineById) {
  Engine engine;
  auto& r = engine.createObject("r").addComponent<Runner>();
  const RoutineId id = r.startRoutine(r.forever());
  r.startRoutine(r.waits());
  // Stops the endless routine before its first tick and leaves the other one on the same component
  // alone. The 1.1 s cover the one-second wait and the extra frame after it.
  r.stopRoutine(id);
  test::stepFor(engine, 1.1f);
  EXPECT_EQ(std::count(r.marks.begin(), r.marks.end(), "tick"), 0);
  EXPECT_EQ(r.marks, (std::vector<std::string>{"begin", "after 1s", "next frame"}));
}

}  // namespace
}  // namespace cp
