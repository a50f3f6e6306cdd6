// One displayed frame in the window at 1280x720, vsync off: the main menu and the level-30
// fight. Counters: fps (displayed frames a second), cpu_ms (the game thread building and
// submitting the frame, the swap excluded; build_ms the part of it that walks the scene and
// builds the draw lists, before OpenGL), step_ms (the game's fixed step), draws (OpenGL
// draw calls a frame), all_threads_ms (the CPU time of every thread of the process a frame: under
// a software renderer its rasteriser threads' too, what the frame costs the machine whatever
// else runs on it). Needs a display, or SDL_VIDEODRIVER=offscreen; skips without one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "flow/SceneManagerLocal.h"
#include "mission/GamePlay.h"
#include "platform/engine/Engine.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"
#include "window/Frontend.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Windowed {
  cp::test::TempDir dir;
  std::unique_ptr<cp::Game> game;
  std::unique_ptr<cp::window::Frontend> frontend;
  std::string error;

  Windowed() {
    cp::GameOptions options;
    options.dataDir = dir.path();
    game = std::make_unique<cp::Game>(options);
    cp::registerScenes(*game);
    game->settings().set(cp::keys::kPolicyStatus, 1);
    game->settings().set(cp::keys::kVsync, 0);
    cp::window::FrontendOptions fo;
    fo.size = glm::ivec2(1280, 720);
    frontend = cp::window::Frontend::open(game->engine(), game->settings(), game->log(), fo, error);
  }
  cp::Engine& engine() { return game->engine(); }
};

// CPU time of every thread of the process: with a software renderer, its rasteriser's too.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

void measure(benchmark::State& state, Windowed& w) {
  using Clock = std::chrono::steady_clock;
  double cpu = 0.0, build = 0.0, step = 0.0;
  long draws = 0, frames = 0;
  const double processStart = processCpuMs();
  const auto start = Clock::now();
  for (auto _ : state) {
    w.frontend->handleEvents();
    const auto s = Clock::now();
    w.engine().step(kFrame);
    step += std::chrono::duration<double, std::milli>(Clock::now() - s).count();
    w.frontend->present();
    cpu += w.frontend->stats().cpuMs;
    build += w.frontend->stats().buildMs;
    draws += w.frontend->stats().draws;
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double process = processCpuMs() - processStart;
  if (frames == 0) return;
  state.counters["all_threads_ms"] = process / static_cast<double>(frames);
  state.counters["fps"] = static_cast<double>(frames) / seconds;
  state.counters["cpu_ms"] = cpu / static_cast<double>(frames);
  state.counters["build_ms"] = build / static_cast<double>(frames);
  state.counters["step_ms"] = step / static_cast<double>(frames);
  state.counters["draws"] = static_cast<double>(draws) / static_cast<double>(frames);
}

void BM_WindowMenuFrame(benchmark::State& state) {
  Windowed w;
  if (!w.frontend) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  w.engine().loadScene(0);
  for (int i = 0; i < 6 * 60; ++i) w.engine().step(kFrame);  // past the intro
  w.engine().loadScene("MainMenu");
  w.engine().step(kFrame);
  for (int i = 0; i < 10; ++i) w.frontend->present();  // shaders compiled, atlas uploaded
  measure(state, w);
}
BENCHMARK(BM_WindowMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Level 30 mid-fight, as the mission frame benchmark sets it up: nobody falls, the clock does
// not run out, the player holds the trigger. The argument is the Shadows setting.
void BM_WindowMissionFrameLevel30(benchmark::State& state) {
  Windowed w;
  if (!w.frontend) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  w.game->settings().set(cp::keys::kShadows, static_cast<int>(state.range(0)));
  w.engine().createObject("SceneManagerLocal").addComponent<cp::SceneManagerLocal>();
  w.game->constants().LevelNo = 30;
  w.engine().loadScene("GamePlay");
  w.engine().step(kFrame);
  w.engine().step(kFrame);
  cp::GamePlay* gp = cp::GamePlay::current(*w.game);
  gp->OnClickObjectivePanelOk();
  for (cp::GameObject* root : w.engine().roots()) {
    std::vector<cp::kit::Health*> all;
    root->getComponentsInChildren(all, true);
    for (cp::kit::Health* h : all) h->maxHealth = h->health = 1e9f;
  }
  gp->setTimeLeft(1e9f);
  for (int i = 0; i < 8 * 60; ++i) w.engine().step(kFrame);
  gp->controller()->fireInput = true;
  for (int i = 0; i < 10; ++i) w.frontend->present();
  measure(state, w);
}
BENCHMARK(BM_WindowMissionFrameLevel30)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
