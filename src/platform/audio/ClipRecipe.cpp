#include "platform/audio/ClipRecipe.h"

#include <cmath>

#include "platform/audio/ClipNames.h"

namespace cp {

namespace {

using Source = SynthLayer::Source;
using Filter = SynthLayer::Filter;

float midiToHz(int note) { return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f); }

SynthLayer tone(Source source, float start, float length, float freq, float gain, float decay) {
  SynthLayer l;
  l.source = source;
  l.start = start;
  l.length = length;
  l.freq = freq;
  l.gain = gain;
  l.decay = decay;
  return l;
}

SynthLayer noise(Filter filter, float cutoff, float start, float length, float gain, float decay,
                 std::uint32_t seed) {
  SynthLayer l = tone(Source::Noise, start, length, 0.f, gain, decay);
  l.filter = filter;
  l.cutoff = cutoff;
  l.seed = seed;
  return l;
}

ClipRecipe recipe(const ClipName& name, float peak, std::vector<SynthLayer> layers) {
  return ClipRecipe{name.name, name.seconds, false, peak, std::move(layers)};
}

// A gunshot: the crack of the round, the muzzle blast as falling low-passed noise, a thump in
// the chest, and the room answering as a darker tail. Bigger guns are lower and longer.
ClipRecipe shot(const ClipName& name, float blastCutoff, float blastDecay, float thumpHz,
                float thumpDecay, float tailGain, float tailDecay, std::uint32_t seed) {
  const float len = name.seconds;
  SynthLayer crack = noise(Filter::HighPass, 2500.f, 0.f, 0.03f, 0.7f, 0.004f, seed);
  crack.attack = 0.0005f;
  SynthLayer blast =
      noise(Filter::LowPass, blastCutoff, 0.f, len * 0.8f, 1.f, blastDecay, seed + 1);
  blast.attack = 0.0008f;
  blast.cutoffEnd = blastCutoff * 0.15f;
  SynthLayer thump = tone(Source::Sine, 0.f, len * 0.5f, thumpHz, 0.9f, thumpDecay);
  thump.freqEnd = thumpHz * 0.4f;
  thump.attack = 0.001f;
  SynthLayer tail =
      noise(Filter::LowPass, blastCutoff * 0.2f, 0.01f, len - 0.01f, tailGain, tailDecay, seed + 2);
  tail.attack = 0.01f;
  tail.release = len * 0.3f;
  return recipe(name, 0.7f, {crack, blast, thump, tail});
}

// A short metallic tick: band-passed noise ringing at `hz`.
SynthLayer tick(float start, float hz, float gain, float decay, std::uint32_t seed) {
  SynthLayer l = noise(Filter::BandPass, hz, start, 0.05f, gain, decay, seed);
  l.attack = 0.0005f;
  l.resonance = 6.f;
  return l;
}

// A radio call: the squelch opening, syllables of a buzzing voice through a formant band with
// breath noise, and the squelch closing. Words are left to the player's imagination; rhythm
// and pitch say "an order" and "trouble".
ClipRecipe voiceCue(const ClipName& name, int syllables, float pitch, bool urgent,
                    std::uint32_t seed) {
  std::vector<SynthLayer> layers;
  const float len = name.seconds;
  layers.push_back(noise(Filter::HighPass, 3000.f, 0.f, 0.06f, 0.35f, 0.02f, seed));
  const float speechStart = 0.08f;
  const float speechEnd = len - 0.12f;
  const float slot = (speechEnd - speechStart) / static_cast<float>(syllables);
  // Formant centres cycling through vowel-like bands.
  constexpr float kFormants[] = {750.f, 1150.f, 600.f, 1400.f, 900.f, 1250.f};
  for (int i = 0; i < syllables; ++i) {
    const float at = speechStart + slot * static_cast<float>(i);
    const float rise = urgent ? 1.f + 0.06f * static_cast<float>(i % 2) : 1.f;
    // Statements fall at the end; urgent calls stay up.
    const float fall = (!urgent && i == syllables - 1) ? 0.8f : 1.f;
    SynthLayer voice = tone(Source::Saw, at, slot * 0.85f, pitch * rise, 0.9f, 0.f);
    voice.freqEnd = pitch * rise * fall * 0.95f;
    voice.attack = 0.02f;
    voice.release = slot * 0.3f;
    voice.vibrato = 0.015f;
    voice.filter = Filter::BandPass;
    voice.cutoff = kFormants[(i + static_cast<int>(seed)) % 6];
    voice.cutoffEnd = voice.cutoff * 1.2f;
    voice.resonance = 3.f;
    layers.push_back(voice);
    SynthLayer breath = noise(Filter::BandPass, 2200.f, at, slot * 0.6f, 0.25f, slot * 0.3f,
                              seed + 10 + static_cast<std::uint32_t>(i));
    breath.attack = 0.01f;
    breath.resonance = 1.5f;
    layers.push_back(breath);
  }
  layers.push_back(noise(Filter::HighPass, 2500.f, len - 0.1f, 0.08f, 0.3f, 0.03f, seed + 99));
  return recipe(name, 0.5f, std::move(layers));
}

// A phrase of notes, each a soft triangle with a sine an octave below for body.
void notes(std::vector<SynthLayer>& layers, const std::vector<int>& midi, float start, float step,
           float end, float decay, Source source) {
  for (std::size_t i = 0; i < midi.size(); ++i) {
    const float at = start + step * static_cast<float>(i);
    SynthLayer l = tone(source, at, end - at, midiToHz(midi[i]), 0.8f, decay);
    l.attack = 0.006f;
    l.release = 0.15f;
    if (source != Source::Sine && source != Source::Triangle) {
      l.filter = Filter::LowPass;
      l.cutoff = 2400.f;
      l.cutoffEnd = 900.f;
    }
    layers.push_back(l);
    SynthLayer body = tone(Source::Sine, at, end - at, midiToHz(midi[i] - 12), 0.35f, decay);
    body.attack = 0.01f;
    body.release = 0.15f;
    layers.push_back(body);
  }
}

// The menu tune: 120 beats a minute, A minor, F, C, G, each for two bars; bass in eighths, an
// arpeggio over it, kick on the beat and a hi-hat off it. 32 beats, 16 seconds a lap.
ClipRecipe menuMusic() {
  constexpr float kBeat = 0.5f;
  constexpr int kBeats = 32;
  constexpr float kLap = kBeat * kBeats;
  std::vector<SynthLayer> layers;
  // Roots and chord tones (MIDI) for the four two-bar chords.
  const int roots[4] = {45, 41, 48, 43};
  const int chords[4][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {55, 60, 64, 67}, {55, 59, 62, 67}};
  for (int beat = 0; beat < kBeats; ++beat) {
    const int chord = beat / 8;
    const float at = kBeat * static_cast<float>(beat);
    for (int half = 0; half < 2; ++half) {
      const float t = at + kBeat * 0.5f * static_cast<float>(half);
      SynthLayer bass =
          tone(Source::Triangle, t, kBeat * 0.45f, midiToHz(roots[chord]), 0.9f, 0.18f);
      bass.attack = 0.004f;
      bass.release = 0.04f;
      layers.push_back(bass);
      // Arpeggio in eighths: up the chord, then down, one pattern per bar.
      const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
      const int idx = pattern[(beat % 4) * 2 + half];
      SynthLayer arp =
          tone(Source::Square, t, kBeat * 0.9f, midiToHz(chords[chord][idx] + 12), 0.22f, 0.12f);
      arp.attack = 0.003f;
      arp.release = 0.05f;
      arp.filter = Filter::LowPass;
      arp.cutoff = 3000.f;
      arp.cutoffEnd = 1200.f;
      layers.push_back(arp);
    }
    if (beat % 2 == 0) {
      SynthLayer kick = tone(Source::Sine, at, 0.25f, 120.f, 1.f, 0.08f);
      kick.freqEnd = 42.f;
      kick.attack = 0.001f;
      layers.push_back(kick);
    }
    SynthLayer hat = noise(Filter::HighPass, 7000.f, at + kBeat * 0.5f, 0.06f, 0.18f, 0.015f,
                           static_cast<std::uint32_t>(300 + beat));
    hat.attack = 0.0005f;
    layers.push_back(hat);
    // A soft pad holds each chord under everything.
    if (beat % 8 == 0) {
      for (int n = 0; n < 3; ++n) {
        SynthLayer pad =
            tone(Source::Saw, at, kBeat * 8.f + 0.3f, midiToHz(chords[chord][n]), 0.12f, 0.f);
        pad.attack = 0.4f;
        pad.release = 0.6f;
        pad.vibrato = 0.003f;
        pad.filter = Filter::LowPass;
        pad.cutoff = 900.f;
        layers.push_back(pad);
      }
    }
  }
  // The kick and the hat walk into the next lap through the wrap; the pad's tail does too.
  ClipRecipe r{clips::kMenuMusic.name, kLap, true, 0.4f, std::move(layers)};
  return r;
}

// The mission's tune: 100 beats a minute in D minor, Dm, B flat, C, A for two bars each, over
// a held low drone. Sparser and lower than the menu's, so it sits under the gunfire: a pulsing
// bass in eighths, a tom on every beat, a rim on two and four, a sparse bell over it.
// 32 beats, 19.2 seconds a lap.
ClipRecipe missionMusic() {
  constexpr float kBeat = 0.6f;
  constexpr int kBeats = 32;
  std::vector<SynthLayer> layers;
  const int roots[4] = {38, 34, 36, 33};
  const int bells[4][2] = {{74, 69}, {70, 74}, {72, 67}, {73, 69}};
  for (int beat = 0; beat < kBeats; ++beat) {
    const int chord = beat / 8;
    const float at = kBeat * static_cast<float>(beat);
    for (int half = 0; half < 2; ++half) {
      const float t = at + kBeat * 0.5f * static_cast<float>(half);
      SynthLayer bass = tone(Source::Saw, t, kBeat * 0.42f, midiToHz(roots[chord]), 0.7f, 0.12f);
      bass.attack = 0.004f;
      bass.release = 0.05f;
      bass.filter = Filter::LowPass;
      bass.cutoff = 700.f;
      bass.cutoffEnd = 250.f;
      layers.push_back(bass);
    }
    SynthLayer tom = tone(Source::Sine, at, 0.3f, 95.f, 0.8f, 0.09f);
    tom.freqEnd = 55.f;
    tom.attack = 0.001f;
    layers.push_back(tom);
    if (beat % 2 == 1) {
      SynthLayer rim = noise(Filter::BandPass, 1800.f, at, 0.12f, 0.35f, 0.03f,
                             static_cast<std::uint32_t>(500 + beat));
      rim.attack = 0.0005f;
      rim.resonance = 2.f;
      layers.push_back(rim);
    }
    if (beat % 8 == 0 || beat % 8 == 5) {
      const int note = bells[chord][beat % 8 == 0 ? 0 : 1];
      SynthLayer bell = tone(Source::Sine, at, 1.6f, midiToHz(note), 0.25f, 0.5f);
      bell.attack = 0.002f;
      bell.release = 0.3f;
      layers.push_back(bell);
    }
  }
  // The drone: a fifth held across the whole lap, two copies half a lap apart that fade into
  // each other, so the loop's seam is nowhere.
  constexpr float kLap = kBeat * kBeats;
  for (int copy = 0; copy < 2; ++copy) {
    for (int n : {26, 33}) {
      SynthLayer drone =
          tone(Source::Saw, kLap * 0.5f * static_cast<float>(copy), kLap, midiToHz(n), 0.18f, 0.f);
      drone.attack = kLap * 0.5f;
      drone.release = kLap * 0.5f;
      drone.vibrato = 0.002f;
      drone.filter = Filter::LowPass;
      drone.cutoff = 400.f;
      layers.push_back(drone);
    }
  }
  return ClipRecipe{clips::kMissionMusic.name, kLap, true, 0.3f, std::move(layers)};
}

// The wind over the field: a bed of dark noise that never stops (two copies fading into each
// other across the seam) and gusts that swell, whistle higher and die away.
ClipRecipe wind() {
  const float lap = clips::kWind.seconds;
  std::vector<SynthLayer> layers;
  for (int copy = 0; copy < 2; ++copy) {
    SynthLayer bed = noise(Filter::LowPass, 380.f, lap * 0.5f * static_cast<float>(copy), lap, 1.f,
                           0.f, 601 + static_cast<std::uint32_t>(copy));
    bed.attack = lap * 0.5f;
    bed.release = lap * 0.5f;
    layers.push_back(bed);
  }
  const float gusts[][3] = {
      {0.5f, 3.5f, 500.f}, {3.2f, 4.f, 650.f}, {6.4f, 3.f, 560.f}, {8.6f, 4.2f, 720.f}};
  std::uint32_t seed = 611;
  for (const auto& g : gusts) {
    SynthLayer gust = noise(Filter::BandPass, g[2], g[0], g[1], 0.9f, 0.f, seed++);
    gust.cutoffEnd = g[2] * 1.6f;
    gust.attack = g[1] * 0.45f;
    gust.release = g[1] * 0.5f;
    gust.resonance = 2.5f;
    layers.push_back(gust);
  }
  return ClipRecipe{clips::kWind.name, lap, true, 0.45f, std::move(layers)};
}

// A far-off shot: no crack left, only a low boom and the valley answering.
void farShot(std::vector<SynthLayer>& layers, float at, float gain, std::uint32_t seed) {
  SynthLayer boom = noise(Filter::LowPass, 900.f, at, 0.5f, gain, 0.06f, seed);
  boom.cutoffEnd = 300.f;
  boom.attack = 0.003f;
  layers.push_back(boom);
  SynthLayer echo = noise(Filter::LowPass, 350.f, at + 0.12f, 1.2f, gain * 0.35f, 0.35f, seed + 1);
  echo.attack = 0.05f;
  echo.release = 0.4f;
  layers.push_back(echo);
}

// Fighting somewhere else: bursts and single shots far away, and a distant blast.
ClipRecipe distantFire() {
  std::vector<SynthLayer> layers;
  std::uint32_t seed = 701;
  for (int i = 0; i < 4; ++i)
    farShot(layers, 0.8f + 0.14f * static_cast<float>(i), 0.7f, seed += 2);
  farShot(layers, 3.1f, 0.9f, seed += 2);
  farShot(layers, 4.0f, 0.5f, seed += 2);
  SynthLayer blast = noise(Filter::LowPass, 260.f, 5.6f, 2.6f, 1.f, 0.6f, seed += 2);
  blast.attack = 0.02f;
  blast.release = 0.8f;
  layers.push_back(blast);
  SynthLayer sub = tone(Source::Sine, 5.6f, 1.5f, 48.f, 0.6f, 0.4f);
  sub.freqEnd = 30.f;
  sub.attack = 0.01f;
  layers.push_back(sub);
  for (int i = 0; i < 6; ++i)
    farShot(layers, 8.4f + 0.11f * static_cast<float>(i), 0.55f, seed += 2);
  farShot(layers, 11.2f, 0.8f, seed += 2);
  return ClipRecipe{clips::kDistantFire.name, clips::kDistantFire.seconds, true, 0.5f,
                    std::move(layers)};
}

// The kill shot in slow time: the shot as a deep stretched boom, a heartbeat under the flight,
// and the round's rush rising in pitch and strength as it closes in.
ClipRecipe bulletTime() {
  const float len = clips::kBulletTime.seconds;
  std::vector<SynthLayer> layers;
  SynthLayer boom = tone(Source::Sine, 0.f, 2.5f, 55.f, 1.f, 0.7f);
  boom.freqEnd = 24.f;
  boom.attack = 0.01f;
  boom.release = 0.6f;
  layers.push_back(boom);
  SynthLayer blast = noise(Filter::LowPass, 700.f, 0.f, 3.f, 0.9f, 0.8f, 801);
  blast.cutoffEnd = 90.f;
  blast.attack = 0.02f;
  blast.release = 0.8f;
  layers.push_back(blast);
  for (float at = 0.7f; at < len - 0.4f; at += 0.85f) {
    SynthLayer lub = tone(Source::Sine, at, 0.22f, 62.f, 0.8f, 0.06f);
    lub.freqEnd = 40.f;
    lub.attack = 0.004f;
    SynthLayer dub = lub;
    dub.start = at + 0.22f;
    dub.gain = 0.55f;
    layers.push_back(lub);
    layers.push_back(dub);
  }
  SynthLayer rush = noise(Filter::BandPass, 180.f, 0.4f, len - 0.4f, 0.9f, 0.f, 802);
  rush.cutoffEnd = 1600.f;
  rush.attack = len * 0.7f;
  rush.release = 0.3f;
  rush.resonance = 1.2f;
  layers.push_back(rush);
  SynthLayer hum = tone(Source::Triangle, 0.3f, len - 0.3f, 73.4f, 0.25f, 0.f);
  hum.freqEnd = 110.f;
  hum.attack = 1.f;
  hum.release = 0.3f;
  layers.push_back(hum);
  return recipe(clips::kBulletTime, 0.75f, std::move(layers));
}

// Shots, the reload and the empty click.
void gunSounds(std::vector<ClipRecipe>& t) {
  t.push_back(shot(clips::kShotPistol, 6000.f, 0.04f, 170.f, 0.04f, 0.2f, 0.08f, 11));
  t.push_back(shot(clips::kShotRifle, 5000.f, 0.06f, 130.f, 0.06f, 0.3f, 0.13f, 21));
  t.push_back(shot(clips::kShotSniper, 4000.f, 0.11f, 90.f, 0.14f, 0.4f, 0.32f, 31));
  {
    SynthLayer slide = noise(Filter::BandPass, 1200.f, 0.12f, 0.22f, 0.3f, 0.1f, 42);
    slide.cutoffEnd = 2400.f;
    slide.attack = 0.03f;
    slide.resonance = 2.f;
    SynthLayer thunk = tone(Source::Sine, 0.45f, 0.08f, 220.f, 0.45f, 0.02f);
    thunk.freqEnd = 140.f;
    thunk.attack = 0.001f;
    t.push_back(
        recipe(clips::kReload, 0.5f,
               {tick(0.f, 2500.f, 1.f, 0.008f, 41), slide, tick(0.45f, 1800.f, 1.f, 0.01f, 43),
                thunk, tick(0.62f, 3200.f, 0.9f, 0.006f, 44)}));
  }
  {
    SynthLayer ping = tone(Source::Sine, 0.f, 0.03f, 2800.f, 0.3f, 0.004f);
    ping.attack = 0.0005f;
    t.push_back(recipe(clips::kEmptyClick, 0.4f, {tick(0.f, 4000.f, 1.f, 0.004f, 51), ping}));
  }
}

// Hits given and taken, kills and head shots.
void hitSounds(std::vector<ClipRecipe>& t) {
  {
    SynthLayer thud = noise(Filter::LowPass, 900.f, 0.f, 0.2f, 1.f, 0.04f, 61);
    thud.cutoffEnd = 300.f;
    thud.attack = 0.001f;
    SynthLayer body = tone(Source::Sine, 0.f, 0.16f, 180.f, 0.8f, 0.04f);
    body.freqEnd = 80.f;
    body.attack = 0.001f;
    t.push_back(recipe(clips::kHit, 0.6f, {thud, body}));
  }
  {
    // The shooter's confirmation: a wet thwack with a bright tick on top that carries from
    // across the field.
    SynthLayer thwack = noise(Filter::BandPass, 1400.f, 0.f, 0.12f, 1.f, 0.025f, 62);
    thwack.cutoffEnd = 600.f;
    thwack.attack = 0.0005f;
    thwack.resonance = 1.5f;
    SynthLayer body = tone(Source::Sine, 0.f, 0.12f, 240.f, 0.7f, 0.03f);
    body.freqEnd = 110.f;
    body.attack = 0.001f;
    t.push_back(recipe(clips::kHitEnemy, 0.6f, {thwack, body, tick(0.f, 4200.f, 0.6f, 0.01f, 63)}));
  }
  {
    // Being hit: a heavy blow in the chest, the breath knocked out (a short falling grunt) and
    // the ears ringing low.
    SynthLayer blow = tone(Source::Sine, 0.f, 0.3f, 110.f, 1.f, 0.07f);
    blow.freqEnd = 45.f;
    blow.attack = 0.001f;
    SynthLayer thud = noise(Filter::LowPass, 600.f, 0.f, 0.25f, 0.9f, 0.05f, 64);
    thud.cutoffEnd = 150.f;
    thud.attack = 0.001f;
    SynthLayer grunt = tone(Source::Saw, 0.03f, 0.22f, 150.f, 0.6f, 0.09f);
    grunt.freqEnd = 95.f;
    grunt.attack = 0.01f;
    grunt.release = 0.06f;
    grunt.filter = Filter::BandPass;
    grunt.cutoff = 650.f;
    grunt.resonance = 2.f;
    SynthLayer ring = tone(Source::Sine, 0.02f, 0.42f, 880.f, 0.12f, 0.15f);
    ring.attack = 0.02f;
    t.push_back(recipe(clips::kHitPlayer, 0.65f, {blow, thud, grunt, ring}));
  }
  {
    // One down: a low knock and two quick rising notes, short enough for a burst of kills.
    SynthLayer knock = tone(Source::Sine, 0.f, 0.1f, 160.f, 0.8f, 0.03f);
    knock.freqEnd = 90.f;
    knock.attack = 0.001f;
    SynthLayer first = tone(Source::Triangle, 0.03f, 0.2f, 784.f, 0.7f, 0.08f);
    first.attack = 0.003f;
    SynthLayer second = tone(Source::Triangle, 0.11f, 0.38f, 1175.f, 0.7f, 0.12f);
    second.attack = 0.003f;
    second.release = 0.08f;
    t.push_back(recipe(clips::kKillCue, 0.4f, {knock, first, second}));
  }
  {
    // A bell: G6 with a fifth and an octave partial over it, the higher ones dying first.
    SynthLayer a = tone(Source::Sine, 0.f, 0.68f, 1568.f, 1.f, 0.18f);
    SynthLayer b = tone(Source::Sine, 0.f, 0.5f, 2349.f, 0.5f, 0.12f);
    SynthLayer c = tone(Source::Sine, 0.f, 0.3f, 3136.f, 0.25f, 0.06f);
    for (SynthLayer* l : {&a, &b, &c}) l->attack = 0.001f;
    t.push_back(recipe(clips::kHeadShot, 0.45f, {a, b, c, tick(0.f, 5000.f, 0.3f, 0.003f, 71)}));
  }
}

// The grenade and the kill shot's return to full speed.
void blastSounds(std::vector<ClipRecipe>& t) {
  {
    SynthLayer crack = noise(Filter::HighPass, 1500.f, 0.f, 0.06f, 0.7f, 0.01f, 81);
    crack.attack = 0.0005f;
    SynthLayer blast = noise(Filter::LowPass, 3000.f, 0.f, 1.9f, 1.f, 0.35f, 82);
    blast.cutoffEnd = 150.f;
    blast.attack = 0.004f;
    blast.release = 0.4f;
    SynthLayer sub = tone(Source::Sine, 0.f, 1.f, 70.f, 1.f, 0.3f);
    sub.freqEnd = 28.f;
    sub.attack = 0.003f;
    SynthLayer rumble = noise(Filter::LowPass, 250.f, 0.1f, 1.9f, 0.6f, 0.6f, 83);
    rumble.attack = 0.1f;
    rumble.release = 0.5f;
    t.push_back(recipe(clips::kExplosion, 0.85f, {crack, blast, sub, rumble}));
  }
  {
    // Time comes back with a deep blow and a ring that hangs in the air.
    SynthLayer blow = tone(Source::Sine, 0.f, 0.9f, 80.f, 1.f, 0.25f);
    blow.freqEnd = 30.f;
    blow.attack = 0.002f;
    SynthLayer burst = noise(Filter::LowPass, 2500.f, 0.f, 1.2f, 0.8f, 0.18f, 111);
    burst.cutoffEnd = 120.f;
    burst.attack = 0.002f;
    burst.release = 0.3f;
    SynthLayer ring = tone(Source::Sine, 0.02f, 1.55f, 523.f, 0.25f, 0.45f);
    ring.attack = 0.01f;
    ring.release = 0.3f;
    SynthLayer ringHigh = tone(Source::Sine, 0.02f, 1.2f, 1046.f, 0.12f, 0.3f);
    ringHigh.attack = 0.01f;
    t.push_back(recipe(clips::kKillShot, 0.8f, {blow, burst, ring, ringHigh}));
  }
}

// The medic kit, the menus' click, the clock and the mission's end.
void cueSounds(std::vector<ClipRecipe>& t) {
  {
    // Rising E5, A5, E6: relief.
    std::vector<SynthLayer> layers;
    const float starts[3] = {0.f, 0.1f, 0.2f};
    const float hz[3] = {659.f, 880.f, 1319.f};
    for (int i = 0; i < 3; ++i) {
      SynthLayer n = tone(Source::Triangle, starts[i], 0.68f - starts[i], hz[i], 0.8f, 0.15f);
      n.attack = 0.005f;
      n.release = 0.1f;
      layers.push_back(n);
    }
    SynthLayer shimmer = noise(Filter::BandPass, 6000.f, 0.f, 0.5f, 0.1f, 0.2f, 91);
    shimmer.attack = 0.1f;
    layers.push_back(shimmer);
    t.push_back(recipe(clips::kMedic, 0.4f, std::move(layers)));
  }
  {
    SynthLayer tickHi = tone(Source::Sine, 0.f, 0.025f, 2200.f, 1.f, 0.008f);
    tickHi.freqEnd = 1400.f;
    tickHi.attack = 0.0005f;
    t.push_back(recipe(clips::kButtonClick, 0.35f, {tickHi, tick(0.f, 3000.f, 0.5f, 0.005f, 101)}));
  }
  {
    // One beep a second while time runs out: the game restarts the clip when it ends.
    SynthLayer beep = tone(Source::Square, 0.f, 0.14f, 988.f, 1.f, 0.f);
    beep.release = 0.03f;
    beep.filter = Filter::LowPass;
    beep.cutoff = 3500.f;
    SynthLayer under = tone(Source::Sine, 0.f, 0.14f, 494.f, 0.5f, 0.f);
    under.release = 0.03f;
    t.push_back(recipe(clips::kTimeWarning, 0.35f, {beep, under}));
  }
  {
    // A thin whine rising as the scope settles: heard over gunfire, unlike any shot.
    SynthLayer whine = tone(Source::Sine, 0.f, 0.85f, 1400.f, 0.7f, 0.2f);
    whine.freqEnd = 2600.f;
    whine.attack = 0.15f;
    SynthLayer edge = tone(Source::Triangle, 0.f, 0.85f, 2800.f, 0.25f, 0.2f);
    edge.freqEnd = 5200.f;
    edge.attack = 0.3f;
    t.push_back(recipe(clips::kSniperAim, 0.3f, {whine, edge}));
  }
  {
    // Metal on the ground twice: the grenade's clink and its bounce.
    SynthLayer clink = tone(Source::Triangle, 0.f, 0.08f, 3100.f, 1.f, 0.06f);
    clink.attack = 0.0005f;
    SynthLayer bounce = tone(Source::Triangle, 0.16f, 0.06f, 3500.f, 0.6f, 0.05f);
    bounce.attack = 0.0005f;
    t.push_back(recipe(clips::kGrenadeNear, 0.45f,
                       {clink, bounce, tick(0.f, 5000.f, 0.6f, 0.01f, 131),
                        tick(0.16f, 5000.f, 0.4f, 0.01f, 137)}));
  }
  {
    std::vector<SynthLayer> layers;
    notes(layers, {72, 76, 79, 84}, 0.f, 0.12f, clips::kMissionCleared.seconds, 0.5f,
          Source::Triangle);
    t.push_back(recipe(clips::kMissionCleared, 0.5f, std::move(layers)));
  }
  {
    std::vector<SynthLayer> layers;
    notes(layers, {67, 63, 60}, 0.f, 0.3f, clips::kMissionFailed.seconds, 0.6f, Source::Saw);
    SynthLayer low =
        tone(Source::Sine, 0.6f, clips::kMissionFailed.seconds - 0.6f, midiToHz(36), 0.6f, 0.8f);
    low.attack = 0.02f;
    low.release = 0.3f;
    layers.push_back(low);
    t.push_back(recipe(clips::kMissionFailed, 0.5f, std::move(layers)));
  }
}

}  // namespace

// Every clip's recipe in one list, group by group, so the game's sounds are tuned side by side.
// Each braced block builds the layers of one clip.
std::vector<ClipRecipe> ClipRecipe::table() {
  std::vector<ClipRecipe> t;
  gunSounds(t);
  hitSounds(t);
  blastSounds(t);
  cueSounds(t);
  t.push_back(menuMusic());
  t.push_back(missionMusic());
  t.push_back(wind());
  t.push_back(distantFire());
  t.push_back(bulletTime());

  t.push_back(voiceCue(clips::kOkTakeCover, 5, 125.f, false, 1));
  t.push_back(voiceCue(clips::kMoveUp, 2, 130.f, false, 2));
  t.push_back(voiceCue(clips::kNextPosition, 4, 120.f, false, 3));
  t.push_back(voiceCue(clips::kGoGoGo, 3, 140.f, true, 4));
  t.push_back(voiceCue(clips::kAllyUnderFire, 6, 150.f, true, 5));
  t.push_back(voiceCue(clips::kCoverMe, 3, 145.f, true, 6));
  return t;
}

const ClipRecipe* ClipRecipe::find(const std::vector<ClipRecipe>& recipes, std::string_view name) {
  for (const ClipRecipe& r : recipes) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

}  // namespace cp
