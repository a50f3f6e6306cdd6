// A frame of the mission while the fight is on, and the build of the whole mission scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "flow/SceneManagerLocal.h"
#include "menus/Catalogue.h"
#include "mission/GamePlay.h"
#include "mission/LevelCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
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
// run. Every character is made too tough to fall, so every measured frame is a fight frame.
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
  cp::Ref<cp::GamePlay> mission(gp);
  for (auto _ : state) m.engine().step(kFrame);
  if (!mission || m.game->constants().gameState != cp::GameConstantLocal::GameState::none) {
    state.SkipWithError("the mission ended during the measured frames");
    return;
  }
  state.counters["fighting"] = mission->motor()->isMoving() ? 0 : 1;
}
BENCHMARK(BM_MissionFightFrameLevel30)->Unit(benchmark::kMicrosecond);

// Building the mission scene: all 30 levels with their navigation meshes, characters and HUD,
// from data already read (a Game reads its level files once). The first build of a run makes
// the meshes; later builds of the same Game reuse them, so both are measured.
void BM_MissionSceneBuild(benchmark::State& state) {
  const bool firstOfRun = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Mission>();
    cp::LevelCatalogue::of(*m->game);
    cp::loadCatalogue(*m->game);
    if (!firstOfRun) m->load(1);  // a first build that makes the meshes, untimed
    m->engine().loadScene("Intro");
    m->engine().step(kFrame);
    state.ResumeTiming();
    m->engine().loadScene("GamePlay");
    m->engine().step(kFrame);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MissionSceneBuild)
    ->ArgName("firstOfRun")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
