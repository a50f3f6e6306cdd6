#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "window/audio/ClipBank.h"
#include "window/audio/SpscQueue.h"

namespace cp::audio {

// Stereo gains of a voice: the source's volume with its pan already folded in.
struct VoiceGains {
  float left = 1.f;
  float right = 1.f;
};

// Our software mixer. The game thread sends commands; the audio callback (mix) applies them
// and sums the voices into interleaved stereo floats at 48 kHz. mix never allocates and never
// waits on the game thread or on the clip bank: the voices are preallocated, and a voice whose
// clip is still being made holds, silent, at its start until the clip is there (a one-shot held
// too long is dropped: a shot heard late is worse than one not heard).
//
// Voices belong to a source id (a number the caller picks, never 0). A source has at most one
// main voice (play) and any number of one-shots; stop and pause reach all of them. Gain changes,
// pauses and stops glide over a few milliseconds so nothing clicks.
class Mixer {
 public:
  static constexpr int kVoices = 32;
  static constexpr int kSampleRate = 48000;
  static constexpr int kRampFrames = 240;  // 5 ms glide for gain changes, pauses and stops
  static constexpr std::size_t kCommandCapacity = 1024;

  // A one-shot still waiting for its clip after this long is dropped.
  static constexpr int kOneShotWaitFrames = kSampleRate / 4;

  // Mono clips, indexed by the number play() takes, ready at once.
  explicit Mixer(std::vector<std::vector<float>> clips);
  // Clips that come when the bank has made them.
  explicit Mixer(std::unique_ptr<ClipBank> clips);

  // ---- game thread. Each returns false when the queue is full and the command was dropped.
  bool play(std::uint32_t source, int clip, VoiceGains gains, bool loop, bool oneShot);
  bool stop(std::uint32_t source);
  // Stops the source's main voice and lets its one-shots ring out.
  bool stopMain(std::uint32_t source);
  bool pause(std::uint32_t source);
  bool resume(std::uint32_t source);
  bool setGains(std::uint32_t source, VoiceGains gains);
  bool setLoop(std::uint32_t source, bool loop);
  // The listener's volume, 0 to 1; `glide` false sets it from the next sample on.
  bool setMaster(float volume, bool glide = true);
  int clipCount() const { return clips_->size(); }
  ClipBank& clips() { return *clips_; }
  const ClipBank& clips() const { return *clips_; }

  // ---- audio thread: fills `frames` interleaved stereo frames.
  void mix(float* out, int frames);
  // Voices sounding or paused, as the audio thread last saw them (tests, the benchmark).
  int busyVoices() const;

 private:
  enum class Op : std::uint8_t {
    Play,
    Stop,
    StopMain,
    Pause,
    Resume,
    SetGains,
    SetLoop,
    SetMaster
  };
  struct Command {
    Op op = Op::Stop;
    std::uint32_t source = 0;
    int clip = -1;
    VoiceGains gains;
    bool loop = false;
    bool oneShot = false;
    bool glide = true;
  };
  struct Voice {
    std::uint32_t source = 0;  // 0: free
    int clip = -1;
    std::uint32_t position = 0;
    std::uint32_t waited = 0;     // frames held while its clip was being made
    std::uint64_t startedAt = 0;  // for stealing the oldest
    VoiceGains target;            // where the gains glide to
    VoiceGains current;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    bool pausing = false;   // gliding to silence, then paused
    bool stopping = false;  // gliding to silence, then free
  };

  bool send(const Command& c);
  void apply(const Command& c);
  Voice& freeVoice();
  // Glides the voice out and frees it.
  void silence(Voice& v);
  void mixVoice(Voice& v, float* out, int frames);

  std::unique_ptr<ClipBank> clips_;
  SpscQueue<Command, kCommandCapacity> commands_;
  std::array<Voice, kVoices> voices_{};
  std::uint64_t starts_ = 0;
  float master_ = 1.f;
  float masterTarget_ = 1.f;
  std::atomic<int> busy_{0};
};

}  // namespace cp::audio
