// The game thread's share of the sound: AudioOut::update once per displayed frame on the
// level-30 fight (every character's and gun's source followed and placed, the shots of the
// frame turned into mixer commands). The device is SDL's disk driver writing to /dev/null.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "flow/SceneManagerLocal.h"
#include "mission/GamePlay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/CountingAllocator.h"
#include "support/TempDir.h"
#include "window/audio/AudioOut.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

void FollowSourcesLevel30Fight(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  cp::test::TempDir dir;
  cp::GameOptions options;
  options.dataDir = dir.path();
  cp::Game game(options);
  cp::registerScenes(game);
  cp::Engine& engine = game.engine();
  engine.createObject("SceneManagerLocal").addComponent<cp::SceneManagerLocal>();
  game.constants().LevelNo = 30;
  engine.loadScene("GamePlay");
  engine.step(kFrame);
  engine.step(kFrame);
  cp::GamePlay* gp = cp::GamePlay::current(game);
  gp->OnClickObjectivePanelOk();
  // Nobody falls and the clock never runs out: every measured frame is a fight frame.
  for (cp::GameObject* root : engine.roots()) {
    std::vector<cp::kit::Health*> all;
    root->getComponentsInChildren(all, true);
    for (cp::kit::Health* h : all) h->maxHealth = h->health = 1e9f;
  }
  gp->setTimeLeft(1e9f);
  cp::kit::Gun* gun = gp->controller() ? gp->controller()->gun() : nullptr;
  if (!gun) {
    state.SkipWithError("the player holds no gun");
    return;
  }
  gun->unlimitedReserve = true;
  gp->controller()->fireInput = true;

  cp::audio::AudioOut out;
  if (!out.open(engine.log())) {
    state.SkipWithError("no audio device, not even SDL's disk driver");
    return;
  }
  for (int i = 0; i < 8 * 60; ++i) {
    engine.step(kFrame);
    out.update(engine);
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    gun->ammoInClip = gun->clipSize;
    engine.step(kFrame);
    cp::test::AllocationCounter counter;
    const auto start = std::chrono::steady_clock::now();
    out.update(engine);
    const auto end = std::chrono::steady_clock::now();
    allocations += counter.count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["sources"] = static_cast<double>(engine.audioSources().size());
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FollowSourcesLevel30Fight)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
