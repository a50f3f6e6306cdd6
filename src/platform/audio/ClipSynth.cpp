/*
 * Renders a recipe into one buffer of samples by adding its layers together. Each layer runs
 * sample by sample through a source, an optional filter and an envelope, and the result is summed
 * into the buffer, so layers may overlap. Once all are in, a clip that does not loop is faded at
 * its end, and the whole buffer is then scaled to the recipe's peak. Oscillator phase, noise state
 * and filter memory belong to one layer's pass, so nothing carries over between layers or calls.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace cp {

namespace {

constexpr float kRate = static_cast<float>(ClipSynth::kSampleRate);
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
constexpr float kVibratoHz = 5.5f;
// A clip that is cut at its end (a tail running past it) fades over this much, so it never
// ends on a step.
constexpr std::size_t kEndGuardSamples = 240;  // 5 ms

// Band-limits the step of a saw or square wave (polynomial band-limited step).
float polyBlep(float phase, float dt) {
  // Just after the wrap the correction climbs from -1 to 0, and just before it from 0 to 1. With
  // dt 0.1, phase 0.05 gives -0.25 and phase 0.95 gives 0.25.
  if (phase < dt) {
    const float x = phase / dt;
    return x + x - x * x - 1.f;
  }
  if (phase > 1.f - dt) {
    const float x = (phase - 1.f) / dt;
    return x * x + x + x + 1.f;
  }
  return 0.f;
}

// Zavalishin's topology-preserving state-variable filter: stable under fast cutoff sweeps.
class Svf {
 public:
  void set(float cutoff, float q) {
    // The upper limit keeps the tangent's argument below a quarter turn, where it would blow up.
    const float fc = std::clamp(cutoff, 20.f, kRate * 0.45f);
    const float g = std::tan(std::numbers::pi_v<float> * fc / kRate);
    k_ = 1.f / std::max(q, 0.05f);
    a1_ = 1.f / (1.f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  float run(float in, SynthLayer::Filter mode) {
    const float v3 = in - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The two memories survive set(), so the cutoff can move mid-layer without restarting the
    // filter.
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    switch (mode) {
      case SynthLayer::Filter::LowPass:
        return v2;
      case SynthLayer::Filter::BandPass:
        return v1;
      case SynthLayer::Filter::HighPass:
        return in - k_ * v1 - v2;
      case SynthLayer::Filter::None:
        break;
    }
    return in;
  }

 private:
  float k_ = 1.f, a1_ = 0.f, a2_ = 0.f, a3_ = 0.f;
  float ic1_ = 0.f, ic2_ = 0.f;
};

float envelope(const SynthLayer& l, float t) {
  float a = l.attack > 0.f ? std::min(1.f, t / l.attack) : 1.f;
  a = a * a * (3.f - 2.f * a);  // smooth start: no click
  // The fall counts from the end of the attack: one decay time later the level is about 0.37.
  const float d = l.decay > 0.f ? std::exp(-std::max(0.f, t - l.attack) / l.decay) : 1.f;
  const float left = l.length - t;
  const float r = l.release > 0.f ? std::clamp(left / l.release, 0.f, 1.f) : 1.f;
  return a * d * r;
}

float sweep(float from, float to, float fraction) {
  // Equal fractions give equal ratios: 400 to 100 passes 200 halfway.
  if (to <= 0.f || to == from) return from;
  return from * std::pow(to / from, fraction);
}

void renderLayer(const SynthLayer& l, std::vector<float>& out, bool loop) {
  const std::size_t size = out.size();
  const auto first = static_cast<std::size_t>(std::lround(std::max(0.f, l.start) * kRate));
  const auto count = static_cast<std::size_t>(std::lround(std::max(0.f, l.length) * kRate));
  if (count == 0) return;
  std::uint32_t noise = l.seed * 2654435761u + 1u;
  float phase = 0.f;
  Svf filter;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = first + i;
    if (at >= size) {
      if (!loop) break;
      // In a one-second loop, a layer starting at 0.9 s and lasting 0.3 s puts its last 9600
      // samples at the clip's start.
      at %= size;
    }
    const float t = static_cast<float>(i) / kRate;
    const float fraction = static_cast<float>(i) / static_cast<float>(count);
    float sample = 0.f;
    if (l.source == SynthLayer::Source::Noise) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      sample = static_cast<float>(noise) / 2147483648.f - 1.f;
    } else {
      float hz = sweep(l.freq, l.freqEnd, fraction);
      if (l.vibrato > 0.f) hz *= 1.f + l.vibrato * std::sin(kTwoPi * kVibratoHz * t);
      // Capped at half a cycle, a step needs at most one wrap below, and polyBlep's two ranges
      // cannot overlap.
      const float dt = std::min(hz / kRate, 0.5f);
      switch (l.source) {
        case SynthLayer::Source::Sine:
          sample = std::sin(kTwoPi * phase);
          break;
        case SynthLayer::Source::Triangle:
          sample = 1.f - 4.f * std::abs(phase - 0.5f);
          break;
        case SynthLayer::Source::Saw:
          sample = 2.f * phase - 1.f - polyBlep(phase, dt);
          break;
        case SynthLayer::Source::Square: {
          // The square also falls at mid-cycle, so a copy shifted by half a cycle smooths that
          // edge with the opposite sign.
          const float half = std::fmod(phase + 0.5f, 1.f);
          sample = (phase < 0.5f ? 1.f : -1.f) + polyBlep(phase, dt) - polyBlep(half, dt);
          break;
        }
        case SynthLayer::Source::Noise:
          break;
      }
      phase += dt;
      if (phase >= 1.f) phase -= 1.f;
    }
    if (l.filter != SynthLayer::Filter::None) {
      // Runs at i = 0, so the coefficients are set before the first sample is filtered.
      if (i % 16 == 0) filter.set(sweep(l.cutoff, l.cutoffEnd, fraction), l.resonance);
      sample = filter.run(sample, l.filter);
    }
    out[at] += sample * envelope(l, t) * l.gain;
  }
}

}  // namespace

std::vector<float> ClipSynth::render(const ClipRecipe& recipe) {
  // At least one sample, so the wrap in renderLayer never divides by zero.
  const auto size =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(recipe.seconds * kRate)));
  std::vector<float> out(size, 0.f);
  for (const SynthLayer& layer : recipe.layers) renderLayer(layer, out, recipe.loop);
  if (!recipe.loop) {
    const std::size_t guard = std::min(kEndGuardSamples, size);
    for (std::size_t i = 0; i < guard; ++i) {
      // Counts back from the end: the last sample becomes 0.
      out[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(guard);
    }
  }
  float peak = 0.f;
  for (float s : out) peak = std::max(peak, std::abs(s));
  // Measured after the fade, so the fade cannot lower the final peak. A silent clip stays at zero
  // instead of dividing by it.
  if (peak > 0.f) {
    const float scale = recipe.peak / peak;
    for (float& s : out) s *= scale;
  }
  return out;
}

}  // namespace cp
