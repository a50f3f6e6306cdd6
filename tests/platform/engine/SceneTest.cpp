/*
 * Checks how the engine switches scenes. The fixture registers two scenes as build functions, and
 * loading one runs its function and any steps it queued. A plain load takes effect in the next
 * engine step with all its steps run at once, while an async load spreads them over frames and
 * keeps the old scene running until the new one is ready. Objects marked with dontDestroyOnLoad
 * live through the switch.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace cp {
namespace {

class Ticker : public Behaviour {
 public:
  // Points at a counter owned by the test, so the count can still be read after the component is
  // destroyed. It must be set before the routine first resumes.
  int* ticks = nullptr;
  Routine run() {
    for (;;) {
      co_await nextFrame();
      ++*ticks;
    }
  }
};

struct Fixture : ::testing::Test {
  Engine engine;
  int builds[3] = {0, 0, 0};
  // The order of registration gives the scene indices, A being 0 and B being 1, and builds counts
  // the runs of each build function by the same index.
  void SetUp() override {
    engine.scenes().add("A", [this](SceneBuild& b) {
      ++builds[0];
      b.engine().createObject("a-root");
    });
    engine.scenes().add("B", [this](SceneBuild& b) {
      ++builds[1];
      b.engine().createObject("b-root");
      for (int i = 0; i < 4; ++i) {
        // The step runs after the loop has moved on, so i is captured by value. The build object
        // is captured by reference and has to outlive its queued steps.
        b.step([&b, i] { b.engine().createObject("b-part" + std::to_string(i)); });
      }
    });
  }
};

TEST_F(Fixture, SyncLoadSwitchesAtTheStartOfTheNextFrame) {
  engine.loadScene("A");
  EXPECT_EQ(engine.activeSceneIndex(), -1);
  engine.step(test::kStep);
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  EXPECT_NE(engine.find("a-root"), nullptr);
  engine.loadScene(1);
  engine.step(test::kStep);
  EXPECT_EQ(engine.activeSceneName(), "B");
  EXPECT_EQ(engine.find("a-root"), nullptr);
  EXPECT_NE(engine.find("b-part3"), nullptr) << "a sync load runs every step at once";
}

TEST_F(Fixture, SceneSwitchDropsTheOldScenesRoutinesAndKeepsPersistentObjects) {
  engine.loadScene("A");
  engine.step(test::kStep);
  int sceneTicks = 0, keptTicks = 0;
  auto& inScene = engine.createObject("in-scene").addComponent<Ticker>();
  inScene.ticks = &sceneTicks;
  inScene.startRoutine(inScene.run());
  GameObject& keep = engine.createObject("keeper");
  auto& kept = keep.addComponent<Ticker>();
  kept.ticks = &keptTicks;
  kept.startRoutine(kept.run());
  engine.dontDestroyOnLoad(keep);
  Ref<GameObject> inSceneRef(inScene.gameObject());
  engine.step(test::kStep);
  engine.loadScene("B");
  engine.step(test::kStep);
  // Sampled after the switch, so a later rise would mean that the old scene's routine is still
  // being resumed.
  const int sceneAtSwitch = sceneTicks;
  test::stepFor(engine, 0.5f);
  EXPECT_FALSE(inSceneRef);
  EXPECT_EQ(sceneTicks, sceneAtSwitch);
  EXPECT_GT(keptTicks, 20);
  EXPECT_EQ(engine.find("keeper"), &keep);
}

TEST_F(Fixture, AsyncLoadReportsRealProgressAndActivatesWhenDone) {
  engine.loadScene("A");
  engine.step(test::kStep);
  auto op = engine.loadSceneAsync("B");
  std::vector<float> progress;
  int frames = 0;
  // The limit of 100 frames keeps a load that does not finish from hanging the test; the assertion
  // after the loop then reports it.
  while (!op->isDone && frames < 100) {
    engine.step(test::kStep);
    ++frames;
    // Samples are taken while the load is unfinished, so the last one must be below 1, and
    // progress reaches 1 only together with isDone.
    if (!op->isDone) {
      progress.push_back(op->progress);
      EXPECT_NE(engine.find("a-root"), nullptr) << "the old scene runs until the new one is ready";
      EXPECT_EQ(engine.find("b-root"), nullptr) << "a scene being built is not visible yet";
    }
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_GE(progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_LT(progress.back(), 1.f);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(engine.activeSceneName(), "B");
  EXPECT_EQ(engine.find("a-root"), nullptr);
  EXPECT_NE(engine.find("b-part3"), nullptr);
  EXPECT_EQ(builds[1], 1);
}

TEST_F(Fixture, UnknownSceneIsAnError) {
  // Both the unknown name and the index out of range throw from loadScene itself, before any step
  // is run.
  EXPECT_THROW(engine.loadScene("Nowhere"), std::out_of_range);
  EXPECT_THROW(engine.loadScene(7), std::out_of_range);
}

}  // namespace
}  // namespace cp
