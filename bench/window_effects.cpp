// What the window's fight effects cost the game thread a frame, in the level-30 fight as the
// window frame benchmark sets it up (no window: these are the effects' own walks and lists,
// before OpenGL). Compare with that benchmark's build_ms and the frame's wall time.
//   BM_FarFiguresWalk      the scene walk with each object asked whether it is a far hostile,
//                          against BM_PlainWalk, the same walk asking nothing
//   BM_BulletMarks         the marks' ring full, one new impact a frame taken in and drawn
//   BM_GrenadeBlasts       eight blasts of the log at once, at ages across their lives
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "flow/SceneManagerLocal.h"
#include "mission/GamePlay.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TreeWalk.h"
#include "platform/kit/Health.h"
#include "platform/kit/ImpactLog.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"
#include "window/BulletMarks.h"
#include "window/FarFigures.h"
#include "window/GrenadeBlast.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kPixel = 0.0016f;  // a 60-degree view over 720 lines

struct Fight {
  cp::test::TempDir dir;
  std::unique_ptr<cp::Game> game;

  Fight() {
    cp::GameOptions options;
    options.dataDir = dir.path();
    game = std::make_unique<cp::Game>(options);
    cp::registerScenes(*game);
    game->settings().set(cp::keys::kPolicyStatus, 1);
    cp::Engine& engine = game->engine();
    engine.createObject("SceneManagerLocal").addComponent<cp::SceneManagerLocal>();
    game->constants().LevelNo = 30;
    engine.loadScene("GamePlay");
    engine.step(kFrame);
    engine.step(kFrame);
    cp::GamePlay* gp = cp::GamePlay::current(*game);
    gp->OnClickObjectivePanelOk();
    for (cp::GameObject* root : engine.roots()) {
      std::vector<cp::kit::Health*> all;
      root->getComponentsInChildren(all, true);
      for (cp::kit::Health* h : all) h->maxHealth = h->health = 1e9f;
    }
    gp->setTimeLeft(1e9f);
    for (int i = 0; i < 8 * 60; ++i) engine.step(kFrame);
  }
  cp::Engine& engine() { return game->engine(); }
  glm::vec3 eye() {
    const cp::Camera* c = engine().mainCamera();
    return c ? c->transform().position() : glm::vec3(0.f);
  }
};

void BM_PlainWalk(benchmark::State& state) {
  Fight fight;
  long objects = 0;
  for (auto _ : state) {
    objects = 0;
    cp::forEachActive(fight.engine(), [&](cp::GameObject&) { ++objects; });
    benchmark::DoNotOptimize(objects);
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMicrosecond);

void BM_FarFiguresWalk(benchmark::State& state) {
  Fight fight;
  const glm::vec3 eye = fight.eye();
  long lifted = 0;
  for (auto _ : state) {
    lifted = 0;
    cp::forEachActive(fight.engine(), [&](cp::GameObject& go) {
      if (cp::window::FarFigures::of(go, eye, kPixel) > 0.f) ++lifted;
    });
    benchmark::DoNotOptimize(lifted);
  }
  state.counters["lifted"] = static_cast<double>(lifted);
}
BENCHMARK(BM_FarFiguresWalk)->Unit(benchmark::kMicrosecond);

void BM_BulletMarks(benchmark::State& state) {
  cp::Engine engine;
  engine.step(kFrame);
  cp::kit::ImpactLog& log = cp::kit::ImpactLog::of(engine);
  cp::window::BulletMarks marks;
  std::vector<cp::window::Instance> boxes, spheres;
  boxes.reserve(512);
  spheres.reserve(64);
  float x = 0.f;
  const auto shot = [&] {
    log.add({x += 0.1f, 1.f, 10.f}, {0.f, 0.f, -1.f}, cp::kit::ImpactLog::Surface::World,
            engine.time());
  };
  for (int i = 0; i < cp::window::BulletMarks::kCapacity; ++i) {
    shot();
    boxes.clear();
    marks.collect(engine, boxes, spheres);
  }
  for (auto _ : state) {
    shot();
    boxes.clear();
    spheres.clear();
    marks.collect(engine, boxes, spheres);
    benchmark::DoNotOptimize(boxes.data());
  }
  state.counters["instances"] = static_cast<double>(boxes.size());
}
BENCHMARK(BM_BulletMarks)->Unit(benchmark::kMicrosecond);

void BM_GrenadeBlasts(benchmark::State& state) {
  cp::Engine engine;
  cp::kit::ImpactLog& log = cp::kit::ImpactLog::of(engine);
  // Eight blasts, a third of a second apart: all still showing.
  for (int i = 0; i < cp::kit::ImpactLog::kBlastCapacity; ++i) {
    log.addBlast({static_cast<float>(i), 0.f, 20.f}, 5.f, engine.time());
    engine.step(0.3f);
  }
  std::vector<cp::window::Instance> chunks, streaks, glows;
  chunks.reserve(256);
  streaks.reserve(256);
  glows.reserve(256);
  const cp::window::GrenadeBlast::Lists lists{chunks, streaks, glows};
  for (auto _ : state) {
    chunks.clear();
    streaks.clear();
    glows.clear();
    benchmark::DoNotOptimize(cp::window::GrenadeBlast::collect(engine, lists));
  }
  state.counters["instances"] = static_cast<double>(chunks.size() + streaks.size() + glows.size());
}
BENCHMARK(BM_GrenadeBlasts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
