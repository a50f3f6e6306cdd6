#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp {

// Plays a clip in real time (the time scale does not slow sound). Nothing is heard headless;
// the state is what the game and the tests read. A mixer follows it through the serials below,
// which tell every start, every cut and every one-shot apart even when several happen between
// two looks.
class AudioSource : public Behaviour {
 public:
  // One-shots remembered for a mixer that looks once per displayed frame.
  static constexpr std::size_t kOneShotMemory = 8;

  std::optional<AudioClip> clip;
  float volume = 1.f;
  bool loop = false;
  bool playOnAwake = false;
  // 0: heard alike from anywhere (music, the interface); 1: placed in the world, panned by its
  // direction from the camera and quieter with distance.
  float spatialBlend = 0.f;

  void play();
  void pause();
  void unPause();
  void stop();
  void playOneShot(const AudioClip& clip);
  // The one-shot on `source` if it is there: sounds are optional everywhere.
  static void playOneShotOn(const Ref<AudioSource>& source, const AudioClip& clip) {
    if (AudioSource* s = source.get()) s->playOneShot(clip);
  }
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  float time() const { return position_; }
  int playCount() const { return plays_; }

  // Counts play() calls that started the clip.
  std::uint32_t startSerial() const { return starts_; }
  // Counts cuts: stop() or a disable while playing or paused (a clip ending by itself is none).
  std::uint32_t stopSerial() const { return stops_; }
  // Counts one-shots; the clip of one-shot n (1-based) while n is among the last kOneShotMemory.
  std::uint32_t oneShotSerial() const { return oneShots_; }
  const AudioClip& oneShotClip(std::uint32_t serial) const {
    return oneShotClips_[serial % kOneShotMemory];
  }
  // The engine frame one-shot n was played in.
  std::uint64_t oneShotFrame(std::uint32_t serial) const {
    return oneShotFrames_[serial % kOneShotMemory];
  }

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void finish();

  bool playing_ = false;
  bool paused_ = false;
  float position_ = 0.f;
  float oneShotLeft_ = 0.f;
  int plays_ = 0;
  std::uint32_t starts_ = 0;
  std::uint32_t stops_ = 0;
  std::uint32_t oneShots_ = 0;
  std::array<AudioClip, kOneShotMemory> oneShotClips_{};
  std::array<std::uint64_t, kOneShotMemory> oneShotFrames_{};
};

}  // namespace cp
