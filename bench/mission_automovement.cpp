// The auto movement's per-frame update, alone, for a crowd of characters shuttling between two
// markers across a level with crates: path following, corner passing, the obstacle probe, the
// final approach and the re-requests they trigger. The motors, physics and the rest of the
// frame run between the timed passes and are not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "mission/CivilianAutoMovement.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerInput.h"
#include "platform/nav/NavMesh.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

cp::nav::NavMesh crateField() {
  cp::nav::NavGeometry g;
  g.addFloor(-30.f, -30.f, 30.f, 30.f, 0.f);
  for (int i = -2; i <= 2; ++i) {
    for (int j = -2; j <= 2; ++j) {
      g.addBox({10.f * static_cast<float>(i) + 3.f, 0.6f, 10.f * static_cast<float>(j)},
               {1.f, 0.6f, 0.4f}, false);
    }
  }
  return std::move(*cp::nav::NavMesh::build(g).mesh);
}

void BM_AutoMovementUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cp::test::TempDir dir;
  cp::GameOptions options;
  options.dataDir = dir.path();
  cp::Game game(options);
  cp::Engine& engine = game.engine();
  const cp::nav::NavMesh mesh = crateField();

  struct Walker {
    cp::CivilianAutoMovement* movement;
    cp::GameObject* marker;
    glm::vec3 ends[2];
    int leg = 0;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < n; ++i) {
    const float lane = -24.f + 48.f * static_cast<float>(i) / static_cast<float>(n);
    Walker w;
    w.ends[0] = {-26.f, 0.f, lane};
    w.ends[1] = {26.f, 0.f, -lane};
    cp::GameObject& c = engine.createObject("Walker");
    c.transform().setPosition(w.ends[0]);
    auto& motor = c.addComponent<cp::kit::CharacterMotor>();
    motor.navMesh = &mesh;
    c.addComponent<cp::kit::PlayerInput>();
    w.movement = &c.addComponent<cp::CivilianAutoMovement>();
    w.marker = &engine.createObject("Marker");
    w.marker->transform().setPosition(w.ends[1]);
    w.movement->_target = w.marker;
    walkers.push_back(w);
  }
  engine.step(kFrame);  // starts: the motors are looked up
  for (Walker& w : walkers) {
    w.movement->setEnabled(false);  // the engine leaves them alone; the loop below times them
    w.movement->SetTargetPosition();
  }

  std::uint64_t requests = 0;
  double timed = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (Walker& w : walkers) w.movement->update();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - begin).count();
    state.SetIterationTime(seconds);
    timed += seconds;
    for (Walker& w : walkers) {
      if (w.movement->mode() != cp::AutoMovement::Mode::none) continue;
      w.leg ^= 1;
      w.marker->transform().setPosition(w.ends[w.leg ^ 1]);
      w.movement->SetTargetPosition();
    }
    engine.step(kFrame);
  }
  for (const Walker& w : walkers) requests += w.movement->pathRequestCount();
  const double updates = static_cast<double>(state.iterations()) * n;
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_update"] = 1e9 * timed / updates;
  state.counters["path_requests_per_1000_updates"] =
      1000.0 * static_cast<double>(requests) / static_cast<double>(state.iterations() * n);
}
BENCHMARK(BM_AutoMovementUpdate)->Arg(1)->Arg(64)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
