/*
 * Steps the LiveLoadScene routine frame by frame and watches its three outputs: the screen's
 * active flag, the bar's fill and the engine's routine count. Most tests set progress and isDone
 * by hand on an operation with no load behind it, so each frame's input is exact. The last one
 * lets the engine drive a staged load and samples the bar until the scene is replaced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FlowTestSupport.h"
#include "flow/LiveLoadScene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace cp {
namespace {

constexpr float kUntouched = 0.3f;  // a fill no load reports, so any write shows

// A controller's loading screen: hidden screen, bar at a known fill, and a host behaviour that
// owns the routine the way a controller does.
struct LoadingScreenFixture {
  Engine engine;
  GameObject& host = engine.createObject("Controller");
  Behaviour& controller = host.addComponent<Behaviour>();
  GameObject& screen = engine.createObject("LoadingScreen", &host.transform());
  Image& bar = engine.createObject("LoadingBar", &screen.transform()).addComponent<Image>();
  std::shared_ptr<LoadOperation> op = std::make_shared<LoadOperation>();

  LoadingScreenFixture() {
    screen.setActive(false);
    bar.fillAmount = kUntouched;
  }
  // The routine runs up to its first wait inside this call, so the screen can be checked before
  // any frame is stepped.
  void start() { controller.startRoutine(LiveLoadScene(op, screen, bar)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(test::kFrame);
  }
};

TEST(LiveLoadScene, ShowsTheScreenAtOnceAndEndsWithoutTouchingTheBarWhenTheLoadBeatTheWait) {
  LoadingScreenFixture f;
  f.start();
  EXPECT_TRUE(f.screen.activeSelf()) << "the screen goes up in the press itself";
  f.frames(20);
  f.op->progress = 1.f;
  f.op->isDone = true;  // finished well inside the one-second lead
  // 20 + 70 frames come to 1.5 s, well past the lead, so the routine has had its first look at the
  // operation.
  f.frames(70);
  EXPECT_FLOAT_EQ(f.bar.fillAmount, kUntouched);
  EXPECT_EQ(f.engine.routineCount(), 0u) << "the routine ended at its first look";
}

TEST(LiveLoadScene, BarFollowsProgressEachFrameAfterTheLeadSecond) {
  LoadingScreenFixture f;
  f.op->progress = 0.1f;
  f.start();
  f.frames(57);  // 0.95 s
  EXPECT_FLOAT_EQ(f.bar.fillAmount, kUntouched) << "nothing moves during the lead second";
  // 57 + 4 = 61 frames, just over 1 s. Stopping short of frame 60 and then passing it keeps the
  // test off the exact frame on which the wait ends.
  f.frames(4);  // past 1 s
  EXPECT_FLOAT_EQ(f.bar.fillAmount, 0.1f);
  for (float p : {0.25f, 0.5f, 0.75f}) {
    f.op->progress = p;
    f.frames(1);
    EXPECT_FLOAT_EQ(f.bar.fillAmount, p);
  }
  // Progress and isDone change before the same frame, so a routine that drew before testing isDone
  // would leave 0.95 on the bar.
  f.op->progress = 0.95f;
  f.op->isDone = true;
  f.frames(1);
  EXPECT_FLOAT_EQ(f.bar.fillAmount, 0.75f) << "a done load is never drawn";
  EXPECT_EQ(f.engine.routineCount(), 0u);
}

TEST(LiveLoadScene, MissingScreenOrBarIsSkipped) {
  LoadingScreenFixture f;
  // Without a screen or bar the routine still follows the operation: it is alive after 70 frames
  // and ends on the frame after isDone is set.
  f.controller.startRoutine(LiveLoadScene(f.op, nullptr, nullptr));
  f.frames(70);
  EXPECT_EQ(f.engine.routineCount(), 1u);
  f.op->isDone = true;
  f.frames(1);
  EXPECT_EQ(f.engine.routineCount(), 0u);
  EXPECT_FALSE(f.screen.activeSelf());

  f.controller.startRoutine(LiveLoadScene(nullptr, f.screen, f.bar));
  f.frames(70);
  EXPECT_EQ(f.engine.routineCount(), 0u) << "no operation: nothing to follow";
  EXPECT_FLOAT_EQ(f.bar.fillAmount, kUntouched);
}

// The real thing: an engine load long enough to outlast the lead second. The bar shows the
// engine's own progress, rising, until the new scene replaces the controller's.
TEST(LiveLoadScene, FollowsARealAsynchronousLoadUntilTheSceneGoes) {
  Engine engine;
  Ref<Image> bar;
  engine.scenes().add("Menu", [&bar](SceneBuild& build) {
    Engine& e = build.engine();
    GameObject& controller = e.createObject("Controller");
    GameObject& screen = e.createObject("LoadingScreen", &controller.transform());
    screen.setActive(false);
    Image& image = e.createObject("LoadingBar", &screen.transform()).addComponent<Image>();
    image.fillAmount = 0.f;
    bar = image;
    controller.addComponent<Behaviour>();
  });
  constexpr int kSteps = 150;  // 2.5 s at one step a frame
  engine.scenes().add("Heavy", [](SceneBuild& build) {
    for (int i = 0; i < kSteps; ++i) {
      // The step runs after the loop has moved on, so i is captured by value.
      build.step([&e = build.engine(), i] { e.createObject("Part" + std::to_string(i)); });
    }
  });
  engine.loadScene(0);
  engine.step(test::kFrame);
  GameObject* controller = engine.find("Controller");
  ASSERT_NE(controller, nullptr);
  auto op = engine.loadSceneAsync(1);
  GameObject& screen = controller->transform().child(0).gameObject();
  controller->getComponent<Behaviour>()->startRoutine(LiveLoadScene(op, screen, bar));
  EXPECT_TRUE(screen.activeSelf());

  std::vector<float> seen;
  while (!op->isDone) {
    engine.step(test::kFrame);
    // The reference empties when the old scene goes, so the last sample is the fill just before
    // the switch.
    if (Image* b = bar.get()) seen.push_back(b->fillAmount);
  }
  EXPECT_EQ(engine.activeSceneName(), "Heavy");
  EXPECT_FALSE(bar) << "the old scene, bar and all, is gone";
  // An assertion that stops the test, because the lines below index seen[30] and call back().
  ASSERT_GT(seen.size(), 60u);
  EXPECT_FLOAT_EQ(seen[30], 0.f) << "still in the lead second";
  EXPECT_GT(seen.back(), 0.5f);
  EXPECT_LT(seen.back(), 1.f);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

}  // namespace
}  // namespace cp
