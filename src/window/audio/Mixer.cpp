#include "window/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace cp::audio {

namespace {

// Above the knee the sum bends smoothly towards a ceiling under full scale instead of clipping:
// a grenade over a firefight gets louder, never harsh, and no sample ever reaches full scale,
// however many voices pile up.
constexpr float kKnee = 0.8f;
constexpr float kCeiling = 0.99f;

float softClip(float x) {
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  const float bent = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
  return x < 0.f ? -bent : bent;
}

}  // namespace

Mixer::Mixer(std::vector<std::vector<float>> clips)
    : clips_(std::make_unique<ClipBank>(std::move(clips))) {}

Mixer::Mixer(std::unique_ptr<ClipBank> clips) : clips_(std::move(clips)) {}

bool Mixer::send(const Command& c) { return commands_.push(c); }

// Also returns false for bad arguments. The checks matter because source 0 marks a free voice and
// mixVoice indexes clips_ unchecked.
bool Mixer::play(std::uint32_t source, int clip, VoiceGains gains, bool loop, bool oneShot) {
  if (source == 0 || clip < 0 || clip >= clipCount()) return false;
  return send({Op::Play, source, clip, gains, loop, oneShot});
}

bool Mixer::stop(std::uint32_t source) { return send({Op::Stop, source, -1, {}, false, false}); }

bool Mixer::stopMain(std::uint32_t source) {
  return send({Op::StopMain, source, -1, {}, false, false});
}

bool Mixer::pause(std::uint32_t source) { return send({Op::Pause, source, -1, {}, false, false}); }

bool Mixer::resume(std::uint32_t source) {
  return send({Op::Resume, source, -1, {}, false, false});
}

bool Mixer::setGains(std::uint32_t source, VoiceGains gains) {
  return send({Op::SetGains, source, -1, gains, false, false});
}

bool Mixer::setLoop(std::uint32_t source, bool loop) {
  return send({Op::SetLoop, source, -1, {}, loop, false});
}

bool Mixer::setMaster(float volume, bool glide) {
  // The volume travels in the left gain; apply reads it from there.
  return send({Op::SetMaster, 0, -1, {std::clamp(volume, 0.f, 1.f), 0.f}, false, false, glide});
}

int Mixer::busyVoices() const { return busy_.load(std::memory_order_relaxed); }

// Always yields a voice, if need be one still sounding, which is then cut off without a glide.
Mixer::Voice& Mixer::freeVoice() {
  for (Voice& v : voices_) {
    if (v.source == 0) return v;
  }
  // All busy: take the one fading out, else the oldest that ends by itself, else the oldest.
  Voice* pick = nullptr;
  // The lowest rank is taken first: 0 fading out, 1 ending by itself, 2 looping.
  auto rank = [](const Voice& v) { return v.stopping ? 0 : (v.loop ? 2 : 1); };
  for (Voice& v : voices_) {
    if (!pick || rank(v) < rank(*pick) ||
        (rank(v) == rank(*pick) && v.startedAt < pick->startedAt)) {
      pick = &v;
    }
  }
  return *pick;
}

// Only marks a sounding voice; mixVoice does the glide and then frees it.
void Mixer::silence(Voice& v) {
  // A paused voice is already silent: free it now, it would never glide.
  if (v.paused) {
    v = Voice{};
  } else {
    v.stopping = true;
  }
}

void Mixer::apply(const Command& c) {
  switch (c.op) {
    case Op::Play: {
      if (!c.oneShot) {
        // The old main voice fades out in its own slot while the new one starts in another, so
        // both may sound briefly.
        for (Voice& v : voices_) {
          if (v.source == c.source && !v.oneShot) silence(v);
        }
      }
      Voice& v = freeVoice();
      v = Voice{};
      v.source = c.source;
      v.clip = c.clip;
      v.startedAt = ++starts_;
      v.target = c.gains;
      v.current = c.gains;  // clips start from silence, so no glide in
      v.loop = c.loop;
      v.oneShot = c.oneShot;
      break;
    }
    case Op::Stop:
    case Op::StopMain:
      for (Voice& v : voices_) {
        if (v.source == c.source && !(c.op == Op::StopMain && v.oneShot)) silence(v);
      }
      break;
    case Op::Pause:
      for (Voice& v : voices_) {
        // Already paused voices are skipped: mix passes them over, so the flag would never be
        // cleared.
        if (v.source == c.source && !v.stopping && !v.paused) v.pausing = true;
      }
      break;
    case Op::Resume:
      for (Voice& v : voices_) {
        // A voice on its way out cannot be brought back. A paused one kept its position and a
        // current gain of zero, so it glides up from silence.
        if (v.source != c.source || v.stopping) continue;
        v.pausing = false;
        v.paused = false;
      }
      break;
    case Op::SetGains:
      for (Voice& v : voices_) {
        // Paused voices take the new target too, and glide to it once resumed.
        if (v.source == c.source) v.target = c.gains;
      }
      break;
    case Op::SetLoop:
      for (Voice& v : voices_) {
        if (v.source == c.source && !v.oneShot) v.loop = c.loop;
      }
      break;
    case Op::SetMaster:
      masterTarget_ = c.gains.left;
      if (!c.glide) master_ = masterTarget_;
      break;
  }
}

void Mixer::mixVoice(Voice& v, float* out, int frames) {
  const std::vector<float>* made = clips_->samples(v.clip);
  const bool silencing = v.pausing || v.stopping;
  if (!made) {
    // Not made yet: nothing has sounded, so there is nothing to glide out of either.
    v.waited += static_cast<std::uint32_t>(frames);
    if (v.stopping || (v.oneShot && v.waited > static_cast<std::uint32_t>(kOneShotWaitFrames))) {
      v = Voice{};
    } else if (v.pausing) {
      v.pausing = false;
      v.paused = true;
    }
    return;
  }
  const std::vector<float>& clip = *made;
  const auto size = static_cast<std::uint32_t>(clip.size());
  const float tl = silencing ? 0.f : v.target.left;
  const float tr = silencing ? 0.f : v.target.right;
  const float gl0 = v.current.left;
  const float gr0 = v.current.right;
  const bool glide = gl0 != tl || gr0 != tr;
  const int ramp = glide ? std::min(frames, kRampFrames) : 0;
  const float dl = glide ? (tl - gl0) / static_cast<float>(ramp) : 0.f;
  const float dr = glide ? (tr - gr0) / static_cast<float>(ramp) : 0.f;
  // A voice going quiet plays only its glide: a paused one must resume where it fell silent.
  const int limit = silencing ? ramp : frames;
  bool ended = false;
  int i = 0;
  while (i < limit) {
    if (v.position >= size) {
      if (!v.loop || size == 0) {
        ended = true;
        break;
      }
      v.position = 0;
    }
    // Run to whichever comes first: the block's end, the clip's end, the glide's end.
    int run = std::min(limit - i, static_cast<int>(size - v.position));
    const float* s = clip.data() + v.position;
    float* o = out + 2 * i;
    if (i < ramp) {
      run = std::min(run, ramp - i);
      for (int k = 0; k < run; ++k) {
        // Landing exactly on the target: a pause must end in true silence.
        const int step = i + k + 1;
        const float l = step == ramp ? tl : gl0 + dl * static_cast<float>(step);
        const float r = step == ramp ? tr : gr0 + dr * static_cast<float>(step);
        o[2 * k] += s[k] * l;
        o[2 * k + 1] += s[k] * r;
      }
    } else {
      for (int k = 0; k < run; ++k) {
        o[2 * k] += s[k] * tl;
        o[2 * k + 1] += s[k] * tr;
      }
    }
    i += run;
    v.position += static_cast<std::uint32_t>(run);
  }
  v.current = i < ramp
                  ? VoiceGains{gl0 + dl * static_cast<float>(i), gr0 + dr * static_cast<float>(i)}
                  : VoiceGains{tl, tr};
  if (ended || v.stopping) {
    v = Voice{};
  } else if (v.pausing) {
    v.pausing = false;
    v.paused = true;
  }
}

void Mixer::mix(float* out, int frames) {
  Command c;
  while (commands_.pop(c)) apply(c);
  // Cleared first because voices add to the buffer.
  std::fill(out, out + 2 * frames, 0.f);
  int busy = 0;
  for (Voice& v : voices_) {
    if (v.source == 0) continue;
    if (!v.paused) mixVoice(v, out, frames);
    // Checked again because mixVoice may just have freed the voice.
    if (v.source != 0) ++busy;
  }
  busy_.store(busy, std::memory_order_relaxed);

  // The master glide always completes within this block, so master_ can simply take the target
  // afterwards.
  const int ramp = master_ != masterTarget_ ? std::min(frames, kRampFrames) : 0;
  const float step = ramp > 0 ? (masterTarget_ - master_) / static_cast<float>(ramp) : 0.f;
  float gain = master_;
  for (int i = 0; i < frames; ++i) {
    if (i < ramp) gain = i + 1 == ramp ? masterTarget_ : gain + step;
    out[2 * i] = softClip(out[2 * i] * gain);
    out[2 * i + 1] = softClip(out[2 * i + 1] * gain);
  }
  master_ = ramp > 0 ? masterTarget_ : master_;
}

}  // namespace cp::audio
