// A frame of the mission while the fight is on, and the build of the whole mission scene, at
// once and spread over frames.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "flow/SceneManagerLocal.h"
#include "menus/Catalogue.h"
#include "mission/GamePlay.h"
#include "mission/LevelCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/CountingAllocator.h"
#include "support/TempDir.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Mission {
  cp::test::TempDir dir;
  std::unique_ptr<cp::Game> game;

  Mission() {
    cp::GameOptions options;
    options.dataDir = dir.path();
    game = std::make_unique<cp::Game>(options);
    cp::registerScenes(*game);
    game->engine().createObject("SceneManagerLocal").addComponent<cp::SceneManagerLocal>();
  }
  cp::Engine& engine() { return game->engine(); }
  void load(int level) {
    game->constants().LevelNo = level;
    engine().loadScene("GamePlay");
    engine().step(kFrame);
    engine().step(kFrame);
  }
};

// Level 30 in cover: the wave fires at the ally and the player, the ally fires back, the
// player holds the trigger on the wave, the HUD, bars, billboards, timer and progression all
// run. Every character is made too tough to fall, so every measured frame is a fight frame, and
// the player's gun is kept loaded and fires once a frame, so every frame launches a shot.
void BM_MissionFightFrameLevel30(benchmark::State& state) {
  Mission m;
  m.load(30);
  cp::GamePlay* gp = cp::GamePlay::current(*m.game);
  gp->OnClickObjectivePanelOk();
  for (cp::GameObject* root : m.engine().roots()) {
    std::vector<cp::kit::Health*> all;
    root->getComponentsInChildren(all, true);
    for (cp::kit::Health* h : all) h->maxHealth = h->health = 1e9f;
  }
  // The clock must not run out under the benchmark's many thousand frames.
  gp->setTimeLeft(1e9f);
  for (int i = 0; i < 8 * 60; ++i) m.engine().step(kFrame);
  gp->controller()->fireInput = true;
  cp::kit::Gun* gun = gp->controller()->gun();
  if (!gun) {
    state.SkipWithError("the player holds no gun");
    return;
  }
  gun->unlimitedReserve = true;
  gun->fireRate = 1.f / kFrame;
  // Two seconds of that first: the shots in flight at once are the gun's copies from then on.
  for (int i = 0; i < 2 * 60; ++i) {
    gun->ammoInClip = gun->clipSize;
    m.engine().step(kFrame);
  }
  const int shotsBefore = gun->shotsFired();
  const std::size_t allocationsBefore = cp::test::allocationCount();
  cp::Ref<cp::GamePlay> mission(gp);
  for (auto _ : state) {
    gun->ammoInClip = gun->clipSize;
    m.engine().step(kFrame);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocsPerFrame"] =
      static_cast<double>(cp::test::allocationCount() - allocationsBefore) / frames;
  state.counters["shotsPerFrame"] = (gun->shotsFired() - shotsBefore) / frames;
  if (!mission || m.game->constants().gameState != cp::GameConstantLocal::GameState::none) {
    state.SkipWithError("the mission ended during the measured frames");
    return;
  }
  state.counters["fighting"] = mission->motor()->isMoving() ? 0 : 1;
}
BENCHMARK(BM_MissionFightFrameLevel30)->Unit(benchmark::kMicrosecond);

// Holds the calling thread, and the threads it starts, to one core while it lives: the figures
// "on one core" (a phone's spare core, a 2-core CI machine under load).
class OneCore {
 public:
  explicit OneCore(bool on) : on_(on) {
    if (!on_) return;
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (CPU_ISSET(c, &before_)) {
        CPU_SET(c, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCore() {
    if (on_) sched_setaffinity(0, sizeof before_, &before_);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  bool on_;
  cpu_set_t before_{};
};

// The level with the largest navigation mesh: the slowest scene build.
constexpr int kHeaviestLevel = 26;

// Building the mission scene: all 30 levels with their characters and HUD and the played
// level's navigation mesh, from data already read (a Game reads its level files once). The
// first build of a level in a run makes its mesh; later builds of the same Game reuse it, so
// both are measured, the first also on one core.
void BM_MissionSceneBuild(benchmark::State& state) {
  const bool firstOfRun = state.range(0) == 1;
  const OneCore pin(state.range(1) == 1);
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Mission>();
    cp::LevelCatalogue::of(*m->game);
    cp::loadCatalogue(*m->game);
    if (!firstOfRun) m->load(kHeaviestLevel);  // a first build that makes the mesh, untimed
    m->engine().loadScene("Intro");
    m->engine().step(kFrame);
    m->game->constants().LevelNo = kHeaviestLevel;
    state.ResumeTiming();
    m->engine().loadScene("GamePlay");
    m->engine().step(kFrame);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MissionSceneBuild)
    ->ArgNames({"firstOfRun", "oneCore"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// An asynchronous load of the mission scene on one core, frames paced at 60 Hz as the window
// paces them: the longest frame is the hitch a player would see (the goal: none over 16 ms),
// while the played level's mesh builds on its worker in the frames' spare time.
void BM_MissionSceneAsyncLoadOneCore(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const OneCore pin(true);
  double worstFrame = 0;
  int frames = 0;
  for (auto _ : state) {
    auto m = std::make_unique<Mission>();
    cp::LevelCatalogue::of(*m->game);
    cp::loadCatalogue(*m->game);
    m->engine().loadScene("Intro");
    m->engine().step(kFrame);
    m->game->constants().LevelNo = kHeaviestLevel;
    auto op = m->engine().loadSceneAsync("GamePlay");
    frames = 0;
    auto tick = Clock::now();
    while (!op->isDone) {
      const auto f0 = Clock::now();
      m->engine().step(kFrame);
      ++frames;
      worstFrame = std::max(worstFrame,
                            std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
      tick += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(tick);
    }
  }
  state.counters["frames"] = frames;
  state.counters["worst_frame_ms"] = worstFrame;
}
BENCHMARK(BM_MissionSceneAsyncLoadOneCore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
