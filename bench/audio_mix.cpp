// The audio callback's cost: one 10 ms block (480 frames at 48 kHz) mixed from 32 sounding
// voices of the game's own clips, half of them placed in the world with gains gliding each
// block, as in a firefight with the menu tune under it. Also the start-up cost of
// synthesising every clip.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/ClipRecipe.h"
#include "platform/audio/ClipSynth.h"
#include "window/audio/Mixer.h"

namespace {

using namespace cp;
using namespace cp::audio;

constexpr int kBlockFrames = 480;

std::vector<std::vector<float>> gameClips() {
  std::vector<std::vector<float>> clips;
  for (const ClipRecipe& r : ClipRecipe::table()) clips.push_back(ClipSynth::render(r));
  return clips;
}

void MixBlock32Voices(benchmark::State& state) {
  Mixer mixer(gameClips());
  const int clips = mixer.clipCount();
  // Every voice loops so all 32 sound for the whole run.
  for (std::uint32_t v = 1; v <= Mixer::kVoices; ++v) {
    mixer.play(v, static_cast<int>(v) % clips, {0.3f, 0.2f}, true, false);
  }
  std::vector<float> out(2 * kBlockFrames);
  mixer.mix(out.data(), kBlockFrames);
  std::uint32_t turn = 0;
  for (auto _ : state) {
    // Half the sources move: their gains glide every block.
    for (std::uint32_t v = 1; v <= Mixer::kVoices / 2; ++v) {
      const float pan = static_cast<float>((turn + v) % 10) * 0.05f;
      mixer.setGains(v, {0.2f + pan, 0.4f - pan});
    }
    ++turn;
    mixer.mix(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.busyVoices();
  state.counters["block_ms"] = 10.0;
}
BENCHMARK(MixBlock32Voices)->Unit(benchmark::kMicrosecond);

void SynthesiseEveryClip(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::vector<float>> clips = gameClips();
    benchmark::DoNotOptimize(clips.data());
  }
}
BENCHMARK(SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
