#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace cp {

void AudioSource::play() {
  ++plays_;
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  position_ = 0.f;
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
  playing_ = false;
  paused_ = false;
  position_ = 0.f;
}

void AudioSource::playOneShot(const AudioClip& c) {
  ++plays_;
  oneShotLeft_ = std::max(oneShotLeft_, c.length);
}

void AudioSource::onEnable() {
  if (playOnAwake && !playing_ && !paused_) play();
}

void AudioSource::onDisable() {
  playing_ = false;
  paused_ = false;
}

void AudioSource::update() {
  const float dt = unscaledDeltaTime();
  if (oneShotLeft_ > 0.f) oneShotLeft_ = std::max(0.f, oneShotLeft_ - dt);
  if (!playing_ || !clip) return;
  position_ += dt;
  if (position_ >= clip->length) {
    if (loop && clip->length > 0.f) {
      while (position_ >= clip->length) position_ -= clip->length;
    } else {
      stop();
    }
  }
}

}  // namespace cp
