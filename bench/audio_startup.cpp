// What the sound costs the first window frame: opening the device (SDL's disk driver writing to
// /dev/null) and the first look at the intro scene, whose menu music starts at once. Clips are
// made on the clip bank's worker, so this is the game thread's share only; the worker's time to
// the music's first sample is reported beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "window/audio/AudioOut.h"

namespace {

using Clock = std::chrono::steady_clock;

void FirstFrameOpenAndIntroMusic(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  double toMusic = 0.0;
  for (auto _ : state) {
    cp::Engine engine;
    cp::GameObject& music = engine.createObject("MenuSound");
    auto& source = music.addComponent<cp::AudioSource>();
    source.clip = cp::clips::kMenuMusic.clip();
    source.loop = true;
    source.play();
    engine.step(1.f / 60.f);
    cp::audio::AudioOut out;
    const auto start = Clock::now();
    if (!out.open(engine.log())) {
      state.SkipWithError("no audio device, not even SDL's disk driver");
      return;
    }
    out.update(engine);
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    const cp::audio::ClipBank& bank = out.mixer()->clips();
    const int clip = bank.find(cp::clips::kMenuMusic.name);
    if (clip >= 0 && bank.waitReady(clip, 10.0)) {
      toMusic += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  state.counters["music_ready_ms"] =
      benchmark::Counter(toMusic, benchmark::Counter::kAvgIterations);
}
// Each run waits for the music and closes the device: a fixed count keeps it short.
BENCHMARK(FirstFrameOpenAndIntroMusic)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The same with SDL left to pick its driver: on a machine with no sound card it finds none and the
// game goes on silent, having made no clip.
void FirstFrameWithoutADevice(benchmark::State& state) {
  unsetenv("SDL_AUDIODRIVER");
  for (auto _ : state) {
    cp::Engine engine;
    cp::audio::AudioOut out;
    const auto start = Clock::now();
    const bool opened = out.open(engine.log());
    out.update(engine);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["opened"] = opened ? 1 : 0;
  }
}
// What the window's first frame pays: the device opened on a thread beside it (openInBackground)
// and the first look at the sources, which finds it not open yet.
void FirstFrameOpeningInTheBackground(benchmark::State& state) {
  unsetenv("SDL_AUDIODRIVER");
  for (auto _ : state) {
    cp::Engine engine;
    cp::audio::AudioOut out;
    const auto start = Clock::now();
    out.openInBackground(engine.log());
    out.update(engine);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    out.close();
  }
}
BENCHMARK(FirstFrameOpeningInTheBackground)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(FirstFrameWithoutADevice)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
