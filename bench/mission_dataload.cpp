// Reading the shipped data through the one data reader: the level table, the 30 level files and
// their arenas (once per Game, before the first mission scene), the shop's three catalogue
// files and the build settings. Parsing, the recorded positions and the unknown-key walk are
// all counted; the files are read from disk on each pass, as a start-up reads them.
#include <benchmark/benchmark.h>

#include "flow/BuildSettings.h"
#include "menus/Catalogue.h"
#include "mission/LevelCatalogue.h"
#include "state/Game.h"

namespace {

void BM_LevelCatalogueLoad(benchmark::State& state) {
  const auto dir = cp::GameOptions::defaultContentDir();
  for (auto _ : state) benchmark::DoNotOptimize(cp::LevelCatalogue::load(dir));
}
BENCHMARK(BM_LevelCatalogueLoad)->Unit(benchmark::kMillisecond);

void BM_ShopCatalogueLoad(benchmark::State& state) {
  const auto dir = cp::GameOptions::defaultContentDir();
  for (auto _ : state) benchmark::DoNotOptimize(cp::Catalogue::load(dir));
}
BENCHMARK(BM_ShopCatalogueLoad)->Unit(benchmark::kMicrosecond);

void BM_BuildSettingsLoad(benchmark::State& state) {
  const auto file = cp::GameOptions::defaultContentDir() / cp::BuildSettings::kFileName;
  for (auto _ : state) benchmark::DoNotOptimize(cp::BuildSettings::load(file));
}
BENCHMARK(BM_BuildSettingsLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
