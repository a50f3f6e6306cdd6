#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/Ref.h"
#include "window/audio/Mixer.h"

namespace cp {
class AudioSource;
class Engine;
class Log;
}  // namespace cp

namespace cp::audio {

// The game's sound out of SDL's audio device. open() starts the device; each clip is
// synthesised on a worker when first played (ClipBank); update(), once per displayed frame on the
// game thread, turns what the engine's audio sources did since the last look (starts, stops,
// pauses, one-shots, moves) into mixer commands. Without a device everything here is a no-op and
// the game plays silent.
class AudioOut {
 public:
  AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut();

  // False, with one log line, when there is no device to play on (none, or SDL's dummy
  // driver, which discards everything).
  bool open(Log& log);
  // The same on a thread of its own, so the first frame never waits for SDL's driver probing
  // (tens of milliseconds where there is no sound card). update() takes the device once it is
  // open and logs the line open() would have; until then the game plays silent.
  void openInBackground(Log& log);
  void close();
  bool isOpen() const { return !opener_.joinable() && device_ != 0; }
  void update(Engine& engine);

  const Mixer* mixer() const { return opener_.joinable() ? nullptr : mixer_.get(); }

 private:
  struct Tracked {
    Ref<AudioSource> ref;
    const AudioSource* raw = nullptr;
    std::uint32_t id = 0;
    std::uint32_t starts = 0;
    std::uint32_t stops = 0;
    std::uint32_t oneShots = 0;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    VoiceGains gains;
    std::uint64_t seen = 0;
  };

  // Opens SDL's audio and the device; `line` says how it went. No logging: it may run on the
  // opener thread.
  bool openDevice(std::string& line);
  // Closes what openDevice opened.
  void shutDown();
  // True once no background open is pending (joining a finished one).
  bool takeOpened();
  int clipIndex(std::string_view name);
  void follow(Tracked& t, const AudioSource& source, VoiceGains gains, bool fresh);
  void playOneShot(Tracked& t, const AudioSource& source, std::uint32_t serial, VoiceGains gains);

  std::unique_ptr<Mixer> mixer_;
  std::vector<std::string> unknownNames_;  // logged once each
  std::vector<Tracked> tracked_;
  Log* log_ = nullptr;
  std::uint32_t device_ = 0;
  std::uint32_t nextId_ = 1;
  std::uint64_t pass_ = 0;
  std::uint64_t lastFrame_ = 0;  // the engine frame of the previous update
  bool looked_ = false;          // an update has run since open
  float master_ = -1.f;
  bool sdlStarted_ = false;
  std::thread opener_;
  std::atomic<bool> openerDone_{false};
  std::string openerLine_;
};

}  // namespace cp::audio
