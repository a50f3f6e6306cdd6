// The settings store on the paths the game takes: reads every frame, writes when a value changes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A store shaped like a player's: the fixed keys, thirty star keys and a few owned items.
void fillLikeAGame(cp::SettingsStore& store) {
  for (const char* key : {"Cash", "CurrentCash", "CurrentDiamonds", "GunSelected", "Grenade",
                          "MedicsBox", "PolicyStatus", "PowerUps", "RateUs", "SelectedPlayed",
                          "UnlockLevel", "Sniper", "Assault", "Soldier", "Ranger"}) {
    store.setInt(key, 1);
  }
  store.setFloat("SenstivitySlider", 0.5f);
  store.setFloat("VolumeSlider", 1.0f);
  for (int level = 1; level <= 30; ++level) store.setInt("Stars" + std::to_string(level), 3);
}

double percentile(std::vector<double> sorted, double p) {
  if (sorted.empty()) return 0;
  const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

void reportLatencies(benchmark::State& state, std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["p999_us"] = percentile(micros, 0.999);
  state.counters["max_us"] = micros.empty() ? 0 : micros.back();
}

void BM_Read(benchmark::State& state) {
  cp::test::TempDir dir;
  cp::Log log;
  cp::SettingsStore store(dir.path(), log);
  fillLikeAGame(store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt("CurrentCash"));
    benchmark::DoNotOptimize(store.getFloat("SenstivitySlider"));
    benchmark::DoNotOptimize(store.getInt("Stars17"));
    benchmark::DoNotOptimize(store.getInt("NeverWritten"));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_Read);

// The reads the game makes: keys whose names are made once (the key table's constants, a level's
// star key built when the screen opens), each checked against its range.
void BM_ReadTyped(benchmark::State& state) {
  cp::test::TempDir dir;
  cp::Log log;
  cp::SettingsStore store(dir.path(), log);
  fillLikeAGame(store);
  constexpr cp::IntKey kCash{"CurrentCash", 0, 0, 2147483647};
  constexpr cp::FloatKey kSensitivity{"SenstivitySlider", 0.f, 0.f, 1.f};
  const std::string stars = "Stars17";
  const cp::IntKey kStars{stars, 0, 0, 6};
  constexpr cp::IntKey kNever{"NeverWritten", 0, 0, 1};
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.get(kCash));
    benchmark::DoNotOptimize(store.get(kSensitivity));
    benchmark::DoNotOptimize(store.get(kStars));
    benchmark::DoNotOptimize(store.get(kNever));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ReadTyped);

// What a read is measured against: the same four lookups in a bare hash map, keys made once.
void BM_BareMapLookup(benchmark::State& state) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> map;
  for (const char* key :
       {"Cash", "CurrentCash", "CurrentDiamonds", "GunSelected", "Grenade", "MedicsBox",
        "PolicyStatus", "PowerUps", "RateUs", "SelectedPlayed", "UnlockLevel", "Sniper", "Assault",
        "Soldier", "Ranger", "SenstivitySlider", "VolumeSlider"}) {
    map.emplace(key, 1);
  }
  for (int level = 1; level <= 30; ++level) map.emplace("Stars" + std::to_string(level), 3);
  const std::string_view keys[] = {"CurrentCash", "SenstivitySlider", "Stars17", "NeverWritten"};
  const auto read = [&](std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
  };
  for (auto _ : state) {
    for (const std::string_view key : keys) benchmark::DoNotOptimize(read(key));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_BareMapLookup);

// One write per iteration, each timed, so the counters show the median as well as the mean.
void BM_Write(benchmark::State& state) {
  cp::test::TempDir dir;
  cp::Log log;
  cp::SettingsStore store(dir.path(), log);
  fillLikeAGame(store);
  std::vector<double> micros;
  micros.reserve(1 << 20);
  int value = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    store.setInt("CurrentCash", ++value);
    const auto end = Clock::now();
    if (micros.size() < micros.capacity()) {
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  state.SetItemsProcessed(state.iterations());
  reportLatencies(state, std::move(micros));
  if (!store.persistent() || log.size() != 0) state.SkipWithError("store did not write to disk");
}
BENCHMARK(BM_Write);

// A long session's worth of writes, spread over the keys the game uses, so checkpoints happen
// throughout: none of them may show up as a slow write.
void BM_Write20000(benchmark::State& state) {
  constexpr int kWrites = 20000;
  for (auto _ : state) {
    state.PauseTiming();
    cp::test::TempDir dir;
    cp::Log log;
    {
      cp::SettingsStore store(dir.path(), log);
      fillLikeAGame(store);
      const auto keys = store.entries();
      std::vector<double> micros;
      micros.reserve(kWrites);
      state.ResumeTiming();
      for (int i = 0; i < kWrites; ++i) {
        const auto& entry = keys[static_cast<std::size_t>(i) % keys.size()];
        const auto start = Clock::now();
        if (entry.type == cp::SettingsStore::Entry::Type::Int) {
          store.setInt(entry.key, i);
        } else {
          store.setFloat(entry.key, static_cast<float>(i % 100) / 100.f);
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      }
      state.PauseTiming();
      reportLatencies(state, std::move(micros));
      if (!store.persistent() || log.size() != 0) state.SkipWithError("store did not write");
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_Write20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening a player's store: done once when the game starts.
void BM_Open(benchmark::State& state) {
  cp::test::TempDir dir;
  cp::Log log;
  {
    cp::SettingsStore store(dir.path(), log);
    fillLikeAGame(store);
  }
  for (auto _ : state) {
    cp::SettingsStore store(dir.path(), log);
    benchmark::DoNotOptimize(store.getInt("CurrentCash"));
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
