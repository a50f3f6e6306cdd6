#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

// One voice of a synthesised clip: an oscillator or noise, an optional resonant filter, and an
// envelope that starts and ends at zero (attack, exponential decay, release at the end).
struct SynthLayer {
  enum class Source { Sine, Triangle, Square, Saw, Noise };
  enum class Filter { None, LowPass, BandPass, HighPass };

  Source source = Source::Sine;
  float start = 0.f;      // seconds into the clip
  float length = 0.1f;    // seconds; the release ends here
  float attack = 0.002f;  // seconds
  float decay = 0.f;      // time constant of the fall after the attack; 0 holds the level
  float release = 0.005f;
  float gain = 1.f;
  float freq = 440.f;   // oscillator pitch (Hz); unused by noise
  float freqEnd = 0.f;  // pitch at the end of the layer, swept exponentially; 0: no sweep
  float vibrato = 0.f;  // pitch wobble depth, a fraction of the pitch, at 5.5 Hz
  Filter filter = Filter::None;
  float cutoff = 1000.f;
  float cutoffEnd = 0.f;   // 0: no sweep
  float resonance = 0.7f;  // the filter's Q
  std::uint32_t seed = 1;  // noise
};

// How to make one named clip. Every clip the game names has a recipe; nothing is loaded from
// files. A looping clip wraps tails that run past its end back to its start, so the seam is
// inaudible.
struct ClipRecipe {
  std::string name;
  float seconds = 0.5f;
  bool loop = false;
  float peak = 0.5f;  // the loudest sample after synthesis
  std::vector<SynthLayer> layers;

  // The game's whole table, built fresh on each call (it is read once at start-up).
  static std::vector<ClipRecipe> table();
  // From `recipes`, the one called `name`, else null.
  static const ClipRecipe* find(const std::vector<ClipRecipe>& recipes, std::string_view name);
};

}  // namespace cp
