// Frame cost of the engine against a bare loop of virtual calls over the same number of heap
// objects, and the cost of scheduling and running delayed calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"

namespace {

class CountingBehaviour : public cp::Behaviour {
 public:
  int count = 0;
  void update() override { ++count; }
};

struct Plain {
  virtual ~Plain() = default;
  virtual void update() = 0;
};
struct PlainCounter : Plain {
  int count = 0;
  void update() override { ++count; }
};

void BM_EngineFrame(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  cp::Engine engine;
  for (int i = 0; i < n; ++i) engine.createObject("o").addComponent<CountingBehaviour>();
  engine.step(1.f / 60.f);
  for (auto _ : state) engine.step(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EngineFrame)->Arg(10000);

void BM_BareVirtualLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<Plain>> objects;
  // Interleave other allocations so the objects spread over the heap as behaviours do.
  std::vector<std::unique_ptr<char[]>> padding;
  for (std::size_t i = 0; i < n; ++i) {
    objects.push_back(std::make_unique<PlainCounter>());
    padding.push_back(std::make_unique<char[]>(200));
  }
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
      targets[static_cast<std::size_t>(i % 100)]->invoke(&Target::hit, 0.001f * static_cast<float>(i % 7));
    }
    engine.step(0.05f);  // every call is due
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DelayedCalls)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
