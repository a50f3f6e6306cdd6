// Frame cost of the engine against a bare loop of virtual calls over the same number of heap
// objects, and the cost of scheduling and running delayed calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"

namespace {

// Four kinds of update, so neither loop can be turned into one inlined call: the objects of
// both loops are of mixed types in a shuffled order, as a scene's behaviours are.
template <class Base>
struct Kinds {
  struct Count : Base {
    int count = 0;
    void update() override { ++count; }
  };
  struct Sum : Base {
    float sum = 0.f;
    void update() override { sum += 0.5f; }
  };
  struct Flip : Base {
    bool on = false;
    void update() override { on = !on; }
  };
  struct Clock : Base {
    unsigned ticks = 0;
    void update() override { ticks = ticks * 3u + 1u; }
  };
};

// Kind k of object i: a fixed shuffle, the same for both loops.
std::vector<int> shuffledKinds(std::size_t n) {
  std::vector<int> kinds(n);
  for (std::size_t i = 0; i < n; ++i) kinds[i] = static_cast<int>(i % 4);
  std::shuffle(kinds.begin(), kinds.end(), std::mt19937(12345));
  return kinds;
}

template <class Base, class Make>
void makeMixed(std::size_t n, const Make& make) {
  using K = Kinds<Base>;
  for (int kind : shuffledKinds(n)) {
    switch (kind) {
      case 0:
        make(static_cast<typename K::Count*>(nullptr));
        break;
      case 1:
        make(static_cast<typename K::Sum*>(nullptr));
        break;
      case 2:
        make(static_cast<typename K::Flip*>(nullptr));
        break;
      default:
        make(static_cast<typename K::Clock*>(nullptr));
        break;
    }
  }
}

struct Plain {
  virtual ~Plain() = default;
  virtual void update() = 0;
};

void BM_EngineFrame(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  cp::Engine engine;
  makeMixed<cp::Behaviour>(n, [&]<class T>(T*) { engine.createObject("o").addComponent<T>(); });
  engine.step(1.f / 60.f);
  for (auto _ : state) engine.step(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_EngineFrame)->Arg(10000);

// A hundred running behaviours, alone and beside thousands that do not run (the other levels'
// characters in a mission scene, switched off): those cost a frame nothing.
void BM_EngineFrameBesideInactive(benchmark::State& state) {
  const auto active = static_cast<std::size_t>(state.range(0));
  const auto inactive = static_cast<std::size_t>(state.range(1));
  cp::Engine engine;
  cp::GameObject& off = engine.createObject("off");
  off.setActive(false);
  // Interleaved, as a scene's are: the sleeping ones are made between the running ones.
  const std::size_t perActive = active ? inactive / active : 0;
  makeMixed<cp::Behaviour>(active, [&]<class T>(T*) {
    engine.createObject("on").addComponent<T>();
    for (std::size_t i = 0; i < perActive; ++i) {
      engine.createObject("asleep", &off.transform()).addComponent<T>();
    }
  });
  engine.step(1.f / 60.f);
  for (auto _ : state) engine.step(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(active));
}
BENCHMARK(BM_EngineFrameBesideInactive)
    ->ArgNames({"active", "inactive"})
    ->Args({100, 0})
    ->Args({100, 8000});

// What the engine's update pass is measured against: one real virtual call per object, nothing
// else.
void BM_BareVirtualLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<Plain>> objects;
  // Interleave other allocations so the objects spread over the heap as behaviours do.
  std::vector<std::unique_ptr<char[]>> padding;
  makeMixed<Plain>(n, [&]<class T>(T*) {
    objects.push_back(std::make_unique<T>());
    padding.push_back(std::make_unique<char[]>(200));
  });
  for (auto _ : state) {
    for (auto& o : objects) o->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_BareVirtualLoop)->Arg(10000);

class Target : public cp::Behaviour {
 public:
  int hits = 0;
  void hit() { ++hits; }
};

void BM_DelayedCalls(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  cp::Engine engine;
  std::vector<Target*> targets;
  for (int i = 0; i < 100; ++i) targets.push_back(&engine.createObject("t").addComponent<Target>());
  engine.step(1.f / 60.f);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      targets[static_cast<std::size_t>(i % 100)]->invoke(&Target::hit,
                                                         0.001f * static_cast<float>(i % 7));
    }
    engine.step(0.05f);  // every call is due
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DelayedCalls)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
