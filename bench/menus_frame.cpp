// A frame of each menu scene, and a switch between two menu scenes, on the real scene list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "flow/BuildSettings.h"
#include "flow/Platform.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace {

// Measures menu scenes on a real Game with a temporary save. MenuRun sets up the game and passes
// through scene 0 first; open then loads a scene by name and lets it settle before anything is
// timed. BM_MenuFrame times plain steps of one settled scene, while BM_MenuSwitch times a load
// request together with the step that carries it out.
constexpr float kFrame = 1.f / 60.f;

struct MenuRun {
  // Declared before game so that it is destroyed after it: the game's data directory outlives the
  // game.
  cp::test::TempDir save;
  std::unique_ptr<cp::Game> game;

  MenuRun() {
    cp::GameOptions options;
    options.dataDir = save.path();
    game = std::make_unique<cp::Game>(options);
    game->service<cp::Platform>().useSettings(cp::BuildSettings::defaults());
    cp::registerScenes(*game);
    game->log().setSink({});
    game->engine().loadScene(0);
    game->engine().step(kFrame);
  }
  void open(const char* scene) {
    game->engine().loadScene(scene);
    // 120 steps are two simulated seconds.
    for (int i = 0; i < 120; ++i) game->engine().step(kFrame);  // past openings and first ads
  }
};

void BM_MenuFrame(benchmark::State& state, const char* scene) {
  MenuRun run;
  run.game->settings().setInt("UnlockLevel", 29);  // every level button open, with stars
  // Writes the keys Stars1 to Stars30, before the scene is opened below.
  for (int level = 1; level <= 30; ++level)
    run.game->settings().setInt("Stars" + std::to_string(level), 3);
  run.open(scene);
  cp::Engine& engine = run.game->engine();
  for (auto _ : state) engine.step(kFrame);
  // The label is the scene active at the end of the run, so a menu that moved on by itself shows
  // up in the report.
  state.SetLabel(engine.activeSceneName());
}
BENCHMARK_CAPTURE(BM_MenuFrame, MainMenu, "MainMenu");
BENCHMARK_CAPTURE(BM_MenuFrame, LevelSelection, "LevelSelection");
BENCHMARK_CAPTURE(BM_MenuFrame, ObjectSelection, "ObjectSelection");
BENCHMARK_CAPTURE(BM_MenuFrame, PlayerSelection, "PlayerSelection");
BENCHMARK_CAPTURE(BM_MenuFrame, GameOver, "GameOver");
BENCHMARK_CAPTURE(BM_MenuFrame, Store, "Store");

// The frame that tears one menu down and builds the other, alternating.
void BM_MenuSwitch(benchmark::State& state, const char* a, const char* b) {
  MenuRun run;
  run.open(a);
  cp::Engine& engine = run.game->engine();
  // Scene a is already open, so the first switch must go to b; starting with false would reload a.
  bool toB = true;
  for (auto _ : state) {
    engine.loadScene(toB ? b : a);
    engine.step(kFrame);
    toB = !toB;
  }
}
BENCHMARK_CAPTURE(BM_MenuSwitch, MainMenu_LevelSelection, "MainMenu", "LevelSelection")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSwitch, LevelSelection_ObjectSelection, "LevelSelection",
                  "ObjectSelection")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSwitch, ObjectSelection_PlayerSelection, "ObjectSelection",
                  "PlayerSelection")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
