// The whole campaign, levels 1 to 30 in order on a fresh save, played by the bot headless at
// the fixed step: how many times faster than real time the game runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/BotMission.h"
#include "app/Runner.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace {

constexpr float kStep = 1.f / 60.f;

void BM_CampaignAutoplay(benchmark::State& state) {
  double simulated = 0.0, wall = 0.0;
  int cleared = 0, played = 0;
  for (auto _ : state) {
    cp::test::TempDir dir;
    cp::GameOptions options;
    options.dataDir = dir.path();
    options.contentDir = cp::app::contentDirectory();
    cp::Game game(options);
    cp::registerScenes(game);
    const auto begin = std::chrono::steady_clock::now();
    for (int level = 1; level <= game.constants().MaxLevels; ++level) {
      const auto r = cp::app::BotMission::play(game, level, kStep);
      simulated += r.simulatedSeconds;
      ++played;
      if (r.gameState == cp::GameConstantLocal::GameState::LevelCleared) ++cleared;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["times_real_time"] = simulated / wall;
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["cleared_of_30"] =
      static_cast<double>(cleared) / static_cast<double>(state.iterations());
  (void)played;
}
BENCHMARK(BM_CampaignAutoplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
