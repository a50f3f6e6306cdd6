// Scene loads as the flow makes them: a synchronous switch (asked for, applied at the start of
// the next frame) and an asynchronous one (staged a step a frame, then swapped in), for every
// scene of the list. The promise: any scene is in place within 100 ms of work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "flow/Platform.h"
#include "flow/SceneManagerLocal.h"
#include "monetisation/Policy.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;
constexpr double kBudgetMs = 100.0;

struct BenchGame {
  cp::test::TempDir dir;
  std::unique_ptr<cp::Game> game;
  BenchGame() {
    cp::GameOptions options;
    options.dataDir = dir.path();
    game = std::make_unique<cp::Game>(options);
    game->service<cp::Platform>().useSettings(cp::BuildSettings::defaults());
    game->settings().set(cp::keys::kPolicyStatus, cp::Policy::kAccepted);
    cp::registerScenes(*game);
    // The intro scene puts the navigator, the ad facade and the music in place for good.
    game->engine().loadScene(0);
    game->engine().step(kFrame);
  }
};

void report(benchmark::State& state, double worstMs, const std::string& scene) {
  state.counters["worst_ms"] = worstMs;
  state.SetLabel(worstMs > kBudgetMs ? scene + " OVER THE 100 ms BUDGET" : scene);
}

void BM_SyncLoad(benchmark::State& state) {
  BenchGame b;
  cp::Engine& engine = b.game->engine();
  const int index = static_cast<int>(state.range(0));
  const int away = index == 1 ? 2 : 1;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.loadScene(away);
    engine.step(kFrame);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    engine.loadScene(index);
    engine.step(kFrame);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  report(state, worst, engine.scenes().name(index));
}

// The frames an asynchronous load spans, summed: what it costs the game to bring a scene in.
void BM_AsyncLoad(benchmark::State& state) {
  BenchGame b;
  cp::Engine& engine = b.game->engine();
  const int index = static_cast<int>(state.range(0));
  const int away = index == 1 ? 2 : 1;
  double worst = 0;
  double worstFrame = 0;  // the longest single frame of the load: what a player sees as a hitch
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.loadScene(away);
    engine.step(kFrame);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    auto op = engine.loadSceneAsync(index);
    frames = 0;
    while (!op->isDone) {
      const auto f0 = Clock::now();
      engine.step(kFrame);
      ++frames;
      worstFrame = std::max(worstFrame,
                            std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
    }
    worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  state.counters["frames"] = frames;
  state.counters["worst_frame_ms"] = worstFrame;
  report(state, worst, engine.scenes().name(index));
}

}  // namespace

BENCHMARK(BM_SyncLoad)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AsyncLoad)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
