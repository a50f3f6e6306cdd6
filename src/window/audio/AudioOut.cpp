#include "window/audio/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "window/audio/Panner.h"

namespace cp::audio {

namespace {

// About 10.7 ms a block at 48 kHz: short enough that a shot follows the click that fired it.
constexpr Uint16 kBlockFrames = 512;
constexpr float kGainEpsilon = 1e-3f;
// About two seconds of displayed frames.
constexpr std::uint64_t kWarmUpPass = 120;

void callback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

bool differs(VoiceGains a, VoiceGains b) {
  return std::abs(a.left - b.left) > kGainEpsilon || std::abs(a.right - b.right) > kGainEpsilon;
}

}  // namespace

AudioOut::AudioOut() { tracked_.reserve(256); }

AudioOut::~AudioOut() { close(); }

bool AudioOut::open(Log& log) {
  if (isOpen()) return true;
  close();
  log_ = &log;
  std::string line;
  const bool opened = openDevice(line);
  log.write(line);
  return opened;
}

void AudioOut::openInBackground(Log& log) {
  if (isOpen() || opener_.joinable()) return;
  close();
  log_ = &log;
  openerDone_.store(false, std::memory_order_relaxed);
  opener_ = std::thread([this] {
    openDevice(openerLine_);
    // SDL keeps its error text per thread; a thread it did not start must free its own.
    SDL_TLSCleanup();
    openerDone_.store(true, std::memory_order_release);
  });
}

bool AudioOut::takeOpened() {
  if (!opener_.joinable()) return true;
  if (!openerDone_.load(std::memory_order_acquire)) return false;
  opener_.join();
  if (log_) log_->write(openerLine_);
  return true;
}

bool AudioOut::openDevice(std::string& line) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    line = std::string("Audio: no sound device (") + SDL_GetError() + "); playing silent";
    return false;
  }
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    line = "Audio: the dummy driver discards sound; playing silent";
    shutDown();
    return false;
  }

  // Nothing is synthesised here: each clip is made on the bank's worker when first played, so
  // opening costs the first frame nothing and a run without a device makes no clip at all.
  mixer_ = std::make_unique<Mixer>(std::make_unique<ClipBank>(ClipRecipe::table()));

  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = callback;
  want.userdata = mixer_.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants behind the callback.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    line = std::string("Audio: no sound device (") + SDL_GetError() + "); playing silent";
    shutDown();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  line = std::string("Audio: ") + (driver ? driver : "?") + " at 48000 Hz, " +
         std::to_string(mixer_->clipCount()) + " clips";
  return true;
}

void AudioOut::close() {
  if (opener_.joinable()) opener_.join();
  shutDown();
}

void AudioOut::shutDown() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlStarted_ = false;
  }
  mixer_.reset();
  tracked_.clear();
  master_ = -1.f;
  looked_ = false;
}

int AudioOut::clipIndex(std::string_view name) {
  ClipBank& bank = mixer_->clips();
  if (const int i = bank.find(name); i >= 0) {
    bank.request(i);
    return i;
  }
  if (std::find(unknownNames_.begin(), unknownNames_.end(), name) == unknownNames_.end()) {
    unknownNames_.emplace_back(name);
    if (log_) log_->write("Audio: no sound for clip \"" + std::string(name) + "\"");
  }
  return -1;
}

void AudioOut::follow(Tracked& t, const AudioSource& s, VoiceGains gains, bool fresh) {
  Mixer& m = *mixer_;
  if (s.stopSerial() != t.stops) m.stop(t.id);
  if (s.startSerial() != t.starts && (s.isPlaying() || s.isPaused()) && s.clip) {
    const int clip = clipIndex(s.clip->name);
    if (clip >= 0) {
      m.play(t.id, clip, gains, s.loop, false);
      if (s.isPaused()) m.pause(t.id);
    }
  } else if (!fresh) {
    if (t.playing && s.isPaused()) m.pause(t.id);
    if (t.paused && s.isPlaying()) m.resume(t.id);
    if (s.loop != t.loop) m.setLoop(t.id, s.loop);
    if (differs(gains, t.gains)) m.setGains(t.id, gains);
  }
  // One-shots since the last look, at most the ones the source still remembers. A source seen
  // for the first time brings those of the frames since the last look (a grenade that went off
  // as it appeared), not older ones: what it played before is over.
  const std::uint32_t shots = s.oneShotSerial();
  const std::uint32_t missed =
      std::min<std::uint32_t>(shots - t.oneShots, AudioSource::kOneShotMemory);
  for (std::uint32_t n = shots - missed + 1; n != shots + 1; ++n) {
    if (fresh && s.oneShotFrame(n) < lastFrame_) continue;
    playOneShot(t, s, n, gains);
  }
  t.starts = s.startSerial();
  t.stops = s.stopSerial();
  t.oneShots = shots;
  t.playing = s.isPlaying();
  t.paused = s.isPaused();
  t.loop = s.loop;
  t.gains = gains;
}

void AudioOut::playOneShot(Tracked& t, const AudioSource& s, std::uint32_t serial,
                           VoiceGains gains) {
  const int clip = clipIndex(s.oneShotClip(serial).name);
  if (clip >= 0) mixer_->play(t.id, clip, gains, false, true);
}

void AudioOut::update(Engine& engine) {
  if (!takeOpened() || !mixer_) return;
  ++pass_;
  // Once the start-up is past, the clips nobody has played yet are made in the background, so
  // the first grenade or kill shot of a mission does not wait for its sound.
  if (pass_ == kWarmUpPass) mixer_->clips().requestAll();
  const float master = std::clamp(engine.audioListenerVolume(), 0.f, 1.f);
  if (master != master_) {
    // The first volume holds from the first sample: a game that starts muted starts silent.
    mixer_->setMaster(master, looked_);
    master_ = master;
  }
  if (!looked_) lastFrame_ = engine.frameCount();
  glm::vec3 ear{0.f};
  glm::quat facing{1.f, 0.f, 0.f, 0.f};
  if (const Camera* camera = engine.mainCamera()) {
    ear = camera->transform().position();
    facing = camera->transform().rotation();
  }
  for (AudioSource* source : engine.audioSources()) {
    auto it = std::find_if(tracked_.begin(), tracked_.end(), [&](const Tracked& t) {
      return t.raw == source && t.ref.get() == source;
    });
    const bool fresh = it == tracked_.end();
    if (fresh) {
      Tracked t;
      t.ref = source;
      t.raw = source;
      t.id = nextId_++;
      if (nextId_ == 0) nextId_ = 1;
      t.oneShots = source->oneShotSerial() -
                   std::min<std::uint32_t>(source->oneShotSerial(), AudioSource::kOneShotMemory);
      tracked_.push_back(t);
      it = tracked_.end() - 1;
    }
    const VoiceGains gains = Panner::gains(ear, facing, source->transform().position(),
                                           source->volume, source->spatialBlend);
    follow(*it, *source, gains, fresh);
    it->seen = pass_;
  }
  // A source that went away (disabled, destroyed) takes its clip with it; its one-shots ring
  // out, so a shot fired as its shooter fell is still heard.
  for (std::size_t i = 0; i < tracked_.size();) {
    if (tracked_[i].seen == pass_) {
      ++i;
      continue;
    }
    mixer_->stopMain(tracked_[i].id);
    tracked_[i] = tracked_.back();
    tracked_.pop_back();
  }
  lastFrame_ = engine.frameCount();
  looked_ = true;
}

}  // namespace cp::audio
