// Ray casts against a mission-sized set of colliders: 200 characters' capsules and heads,
// crates and walls spread over a 60 x 40 yard, with the shots a gun and an enemy make; and the
// mission scene, which holds every level's yard while only the one fought is active.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace cp;
using namespace cp::physics;

// A fixed pseudo-random layout so every run measures the same scene.
struct Lcg {
  std::uint32_t state = 12345u;
  float next01() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next01(); }
};

// 200 colliders: 60 characters (body capsule on a root under a wave object, head sphere on a
// child), 50 crates and 30 turned walls.
GameObject& buildYard(Engine& engine, glm::vec3 origin = glm::vec3(0.f), int characters = 60,
                      int crates = 50, int walls = 30) {
  Lcg rng;
  GameObject& level = engine.createObject("level");
  level.transform().setPosition(origin);
  GameObject& wave = engine.createObject("wave", &level.transform());
  for (int i = 0; i < characters; ++i) {
    GameObject& c = engine.createObject("enemy", &wave.transform());
    c.transform().setPosition({rng.range(-30, 30), 0, rng.range(-20, 20)});
    c.addComponent<CapsuleCollider>(0.35f, 1.5f, glm::vec3(0, 0.75f, 0));
    GameObject& head = engine.createObject("head", &c.transform());
    head.transform().setLocalPosition({0, 1.64f, 0});
    head.addComponent<SphereCollider>(0.14f);
  }
  for (int i = 0; i < crates; ++i) {
    GameObject& b = engine.createObject("crate", &level.transform());
    b.transform().setPosition({rng.range(-30, 30), 0.6f, rng.range(-20, 20)});
    b.addComponent<BoxCollider>(glm::vec3(1.2f));
  }
  for (int i = 0; i < walls; ++i) {
    GameObject& w = engine.createObject("wall", &level.transform());
    w.transform().setPosition({rng.range(-30, 30), 1.5f, rng.range(-20, 20)});
    w.transform().setRotation(glm::angleAxis(rng.range(0, 3.14f), glm::vec3(0, 1, 0)));
    w.addComponent<BoxCollider>(glm::vec3(0.5f, 3.f, rng.range(2, 8)));
  }
  return level;
}

// Shots from the player's shoulder height across the yard in a fan of directions.
std::vector<Ray> shots(int n) {
  Lcg rng{777u};
  std::vector<Ray> out;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 from(rng.range(-28, 28), 1.5f, -19.f);
    const glm::vec3 to(rng.range(-30, 30), rng.range(0.2f, 1.8f), rng.range(-10, 20));
    out.push_back({from, to - from});
  }
  return out;
}

void BM_RaycastNearest200(benchmark::State& state) {
  Engine engine;
  buildYard(engine);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  if (world.colliderCount() != 200) state.SkipWithError("expected 200 colliders");
  const std::vector<Ray> rays = shots(256);
  RaycastHit hit;
  std::size_t i = 0;
  std::int64_t hits = 0;
  world.syncTransforms();
  for (auto _ : state) {
    hits += world.raycast(rays[i++ & 255], 200.f, hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastNearest200);

// The obstacle probe's shape: half a unit ahead of a character, ignoring itself.
void BM_RaycastShortIgnoringSelf200(benchmark::State& state) {
  Engine engine;
  buildYard(engine);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  GameObject* self = engine.find("level/wave/enemy");
  const glm::vec3 origin = self->transform().position() + glm::vec3(0, 0.5f, 0);
  const QueryFilter filter = QueryFilter::ignoring(self);
  RaycastHit hit;
  world.syncTransforms();
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.raycast(origin, {1, 0, 0}, 0.5f, hit, filter));
  }
}
BENCHMARK(BM_RaycastShortIgnoringSelf200);

// What the first query of each frame pays: taking 200 poses through the object tree.
void BM_SyncTransforms200(benchmark::State& state) {
  Engine engine;
  buildYard(engine);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  for (auto _ : state) world.syncTransforms();
}
BENCHMARK(BM_SyncTransforms200);

void BM_OverlapSphere200(benchmark::State& state) {
  Engine engine;
  buildYard(engine);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  std::vector<Collider*> found;
  found.reserve(200);
  world.syncTransforms();
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.overlapSphere({0, 1, 0}, 6.f, found));
  }
}
BENCHMARK(BM_OverlapSphere200);

// The mission scene: 30 levels' yards side by side, 6,000 colliders, of which the level being
// fought (the first argument: how many levels are active) has 200. The rays are the short ones
// a fight makes most: eye to target, probes and bullet steps, from 0.5 to 20 yards.
void BM_RaycastMissionScene(benchmark::State& state) {
  constexpr int kLevels = 30;
  const auto active = static_cast<int>(state.range(0));
  Engine engine;
  for (int n = 0; n < kLevels; ++n) {
    GameObject& level = buildYard(engine, {static_cast<float>(n) * 100.f, 0.f, 0.f});
    if (n >= active) level.setActive(false);
  }
  PhysicsWorld& world = PhysicsWorld::of(engine);
  if (world.colliderCount() != 200 * active) state.SkipWithError("unexpected collider count");
  Lcg rng{4242u};
  std::vector<Ray> rays;
  std::vector<float> lengths;
  for (int i = 0; i < 256; ++i) {
    const glm::vec3 from(rng.range(-28, 28), rng.range(0.3f, 1.7f), rng.range(-19, 19));
    const float yaw = rng.range(0, 6.2831853f);
    rays.push_back({from, {std::cos(yaw), rng.range(-0.1f, 0.1f), std::sin(yaw)}});
    lengths.push_back(rng.range(0.5f, 20.f));
  }
  RaycastHit hit;
  std::size_t i = 0;
  world.syncTransforms();
  for (auto _ : state) {
    const std::size_t k = i++ & 255;
    benchmark::DoNotOptimize(world.raycast(rays[k], lengths[k], hit));
  }
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_RaycastMissionScene)->Arg(1)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
