#pragma once

#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"

namespace cp {

// Plays a clip in real time (the time scale does not slow sound). Nothing is heard headless;
// the state is what the game and the tests read.
class AudioSource : public Behaviour {
 public:
  std::optional<AudioClip> clip;
  float volume = 1.f;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void pause();
  void unPause();
  void stop();
  void playOneShot(const AudioClip& clip);
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  float time() const { return position_; }
  int playCount() const { return plays_; }

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float position_ = 0.f;
  float oneShotLeft_ = 0.f;
  int plays_ = 0;
};

}  // namespace cp
