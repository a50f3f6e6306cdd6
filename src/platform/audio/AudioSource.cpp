/*
 * Models playback as flags, a position and counters. play, pause and stop move the main clip
 * between playing, paused and idle, and update advances it by unscaled time. One-shots run beside
 * it on their own countdown and leave its flags and position alone.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace cp {

void AudioSource::play() {
  // Counted even without a clip, unlike starts_.
  ++plays_;
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  position_ = 0.f;
  ++starts_;
}

void AudioSource::pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  playing_ = true;
}

void AudioSource::stop() {
  if (playing_ || paused_ || oneShotLeft_ > 0.f) ++stops_;
  finish();
  oneShotLeft_ = 0.f;
}

void AudioSource::finish() {
  playing_ = false;
  paused_ = false;
  position_ = 0.f;
}

void AudioSource::playOneShot(const AudioClip& c) {
  ++plays_;
  // Raised first, so serials start at 1: serial 8 lands in slot 0 and serial 9 overwrites slot 1.
  ++oneShots_;
  // Assigning into the slot reuses its storage: a fight's shots do not allocate.
  AudioClip& slot = oneShotClips_[oneShots_ % kOneShotMemory];
  slot.name = c.name;
  slot.length = c.length;
  oneShotFrames_[oneShots_ % kOneShotMemory] = engine().frameCount();
  // One countdown covers overlapping one-shots: with 0.5 s left, a 0.25 s clip leaves it at 0.5.
  oneShotLeft_ = std::max(oneShotLeft_, c.length);
}

void AudioSource::onEnable() {
  engine().registerAudioSource(this, true);
  if (playOnAwake && !playing_ && !paused_) play();
}

void AudioSource::onDisable() {
  engine().registerAudioSource(this, false);
  if (playing_ || paused_ || oneShotLeft_ > 0.f) ++stops_;
  playing_ = false;
  paused_ = false;
  oneShotLeft_ = 0.f;
}

void AudioSource::update() {
  const float dt = unscaledDeltaTime();
  if (oneShotLeft_ > 0.f) oneShotLeft_ = std::max(0.f, oneShotLeft_ - dt);
  if (!playing_ || !clip) return;
  position_ += dt;
  if (position_ >= clip->length) {
    // A looping clip of zero length would never leave the inner loop; a 1 s clip at 2.5 s wraps to
    // 0.5 s.
    if (loop && clip->length > 0.f) {
      while (position_ >= clip->length) position_ -= clip->length;
    } else {
      finish();
    }
  }
}

}  // namespace cp
