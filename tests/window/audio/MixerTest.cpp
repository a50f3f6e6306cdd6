/*
 * Drives the mixer by hand, with no audio device: a test queues commands such as play, pause and
 * stop by source number, then renders a block of interleaved stereo and checks it sample by
 * sample. Commands wait in a bounded queue until the next mix call, so the order and length of the
 * mix calls decide what is heard. The clips are made of known values, which lets an output sample
 * reveal how far into its clip a voice has got. The last test checks the left and right gains
 * worked out from listener and source positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/CountingAllocator.h"
#include "window/audio/Mixer.h"
#include "window/audio/Panner.h"

namespace cp::audio {
namespace {

// Clip 0: a steady 0.5; clip 1: the ramp 0.01, 0.02, ...; clip 2: three samples; clip 3: full
// scale for a second.
std::vector<std::vector<float>> fixtureClips() {
  std::vector<float> ramp(1000);
  // Sample i comes to 0.001 * (i + 1), climbing from 0.001 to 1.0, so at a known gain a value
  // tells its index. The tests below rely on this.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.01f * static_cast<float>(i + 1) / 10.f;
  return {
      std::vector<float>(48000, 0.5f), ramp, {0.1f, 0.2f, 0.3f}, std::vector<float>(48000, 1.f)};
}

// Interleaved stereo: frame n is held at 2n for the left and 2n + 1 for the right, so frame 3 is
// samples 6 and 7.
struct Block {
  std::vector<float> samples;
  float left(int frame) const { return samples[static_cast<std::size_t>(2 * frame)]; }
  float right(int frame) const { return samples[static_cast<std::size_t>(2 * frame + 1)]; }
  float peak() const {
    float p = 0.f;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
  }
  // Looks at both channels and wants exact zeros, so even a faint leftover of a glide fails it.
  bool silentFrom(int frame) const {
    return std::all_of(samples.begin() + 2 * frame, samples.end(),
                       [](float s) { return s == 0.f; });
  }
};

Block mix(Mixer& m, int frames) {
  // Filled with 7 beforehand, so a frame the mixer fails to write shows up as a loud sample and
  // not as silence.
  Block b{std::vector<float>(static_cast<std::size_t>(2 * frames), 7.f)};
  m.mix(b.samples.data(), frames);
  return b;
}

TEST(Mixer, AVoiceIsItsClipTimesItsGainsAndVoicesAdd) {
  Mixer m(fixtureClips());
  // The last two arguments are whether the clip loops and whether the voice is a one-shot that may
  // sound beside the source's main voice.
  ASSERT_TRUE(m.play(1, 1, {0.5f, 0.25f}, false, false));
  const Block one = mix(m, 100);
  for (int i = 0; i < 100; ++i) {
    const float s = 0.001f * static_cast<float>(i + 1);
    ASSERT_FLOAT_EQ(one.left(i), 0.5f * s);
    ASSERT_FLOAT_EQ(one.right(i), 0.25f * s);
  }
  ASSERT_TRUE(m.play(2, 0, {0.2f, 0.2f}, false, true));
  const Block two = mix(m, 10);
  // The first block used up ramp samples 0 to 99, so frame 0 here is sample 100, worth 0.101, and
  // frame 9 is sample 109, worth 0.110.
  EXPECT_FLOAT_EQ(two.left(0), 0.5f * 0.101f + 0.2f * 0.5f);
  EXPECT_FLOAT_EQ(two.right(9), 0.25f * 0.110f + 0.2f * 0.5f);
}

TEST(Mixer, AClipEndsAndFreesItsVoiceOrLoopsSeamlessly) {
  Mixer m(fixtureClips());
  m.play(1, 2, {1.f, 1.f}, false, false);
  const Block once = mix(m, 8);
  EXPECT_FLOAT_EQ(once.left(2), 0.3f);
  EXPECT_TRUE(once.silentFrom(3));
  // The voice is given back in the same block in which its three samples run out.
  EXPECT_EQ(m.busyVoices(), 0);

  m.play(1, 2, {1.f, 1.f}, true, false);
  const Block looped = mix(m, 7);
  // Seven frames of a three-sample clip wrap at frames 3 and 6, with no gap between rounds.
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(looped.right(i), expected[i]) << i;
  EXPECT_EQ(m.busyVoices(), 1);
}

// Clips that are not made yet: the callback must neither wait for them nor play garbage.
TEST(Mixer, AVoiceWhoseClipIsNotMadeYetHoldsSilentThenStartsAtItsBeginning) {
  Mixer m(ClipBank::placeholders({"ramp", "shot", "music"}));
  std::vector<float> ramp(1000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.001f * static_cast<float>(i + 1);
  ASSERT_TRUE(m.play(1, 0, {1.f, 0.5f}, false, false));
  const Block waiting = mix(m, 512);
  EXPECT_TRUE(waiting.silentFrom(0));
  EXPECT_EQ(m.busyVoices(), 1) << "held, not dropped";
  // Fills by index in the name list, so 0 is "ramp", the clip the held voice is waiting for.
  m.clips().fill(0, ramp);
  const Block started = mix(m, 8);
  // From the clip's first sample at its full gains: no glide in, no skipped start.
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(started.left(i), ramp[static_cast<std::size_t>(i)]) << i;
    EXPECT_FLOAT_EQ(started.right(i), 0.5f * ramp[static_cast<std::size_t>(i)]) << i;
  }
}

TEST(Mixer, AOneShotWaitingTooLongIsDroppedWhileTheMusicWaitsOn) {
  Mixer m(ClipBank::placeholders({"shot", "music", "other"}));
  m.play(1, 0, {1.f, 1.f}, false, true);
  m.play(2, 1, {1.f, 1.f}, true, false);
  m.play(3, 2, {1.f, 1.f}, true, false);
  m.stop(3);  // stopped before it was ever heard: free at once
  // The bound is inclusive, so the blocks add up to more than the allowed wait whatever remainder
  // 480 leaves.
  for (int waited = 0; waited <= Mixer::kOneShotWaitFrames; waited += 480) mix(m, 480);
  EXPECT_EQ(m.busyVoices(), 1) << "only the music is still waiting";
  m.clips().fill(0, std::vector<float>(4800, 0.25f));
  m.clips().fill(1, std::vector<float>(4800, 0.5f));
  const Block late = mix(m, 16);
  // Had the shot survived, its 0.25 would be added on top of the music's 0.5.
  EXPECT_FLOAT_EQ(late.left(0), 0.5f) << "the music, without the stale shot";
}

TEST(Mixer, PauseGlidesToSilenceAndResumeGoesOnWhereItStopped) {
  Mixer m(fixtureClips());
  m.play(4, 1, {1.f, 1.f}, true, false);
  mix(m, 100);  // frames 0..99 played
  m.pause(4);
  const Block paused = mix(m, 512);
  // The glide: quieter every frame, silent by its end, and nothing after.
  EXPECT_LT(paused.left(Mixer::kRampFrames - 2), paused.left(0));
  // The clip itself rises all this while, so the fall comes from the gain alone, which reaches
  // zero on the last frame of the glide.
  EXPECT_TRUE(paused.silentFrom(Mixer::kRampFrames - 1));
  EXPECT_TRUE(mix(m, 512).silentFrom(0));
  EXPECT_EQ(m.busyVoices(), 1) << "a paused voice keeps its place";
  m.resume(4);
  const Block resumed = mix(m, 2 * Mixer::kRampFrames);
  // Frame 100 + the glide's length is where the clip was paused; it goes on from there.
  const int after = Mixer::kRampFrames;
  // The clip moves on during both glides: 100 frames, then one glide out and one glide in. This
  // needs 100 + 2 * kRampFrames to stay below the ramp's 1000 samples, or the loop would wrap.
  const float s = 0.001f * static_cast<float>(100 + Mixer::kRampFrames + after + 1);
  EXPECT_FLOAT_EQ(resumed.left(after), s);
  EXPECT_LT(resumed.left(0), 0.01f) << "glides in, no step";
}

TEST(Mixer, StopGlidesOutAndAPlayReplacesTheSourcesMainVoice) {
  Mixer m(fixtureClips());
  m.play(9, 0, {1.f, 1.f}, true, false);
  m.play(9, 0, {0.2f, 0.2f}, false, true);  // a one-shot alongside
  mix(m, 64);
  m.stop(9);
  const Block stopped = mix(m, 512);
  // Together the voices give 0.5 + 0.2 * 0.5 = 0.6, and the first frame after the stop must still
  // be near that, not cut off.
  EXPECT_GT(stopped.left(0), 0.55f);
  EXPECT_TRUE(stopped.silentFrom(Mixer::kRampFrames));
  EXPECT_EQ(m.busyVoices(), 0) << "the one-shot stopped with its source";

  m.play(9, 0, {1.f, 1.f}, true, false);
  mix(m, 64);
  m.play(9, 2, {1.f, 1.f}, false, false);
  mix(m, 512);
  // The second clip lasts three frames and ends by itself, so a voice still busy here could only
  // be the looping first one.
  EXPECT_EQ(m.busyVoices(), 0) << "the first main voice made way for the second";

  // Paused, then played again: the paused voice goes too.
  m.play(9, 0, {1.f, 1.f}, true, false);
  m.pause(9);
  // Lets the pause glide finish, so the next play meets a voice that is already at rest.
  mix(m, 512);
  m.play(9, 2, {1.f, 1.f}, false, false);
  mix(m, 512);
  EXPECT_EQ(m.busyVoices(), 0);
}

TEST(Mixer, StopMainLetsTheOneShotsRingOut) {
  Mixer m(fixtureClips());
  m.play(3, 0, {1.f, 1.f}, true, false);
  m.play(3, 1, {1.f, 1.f}, false, true);
  mix(m, 10);
  m.stopMain(3);
  mix(m, 512);
  ASSERT_EQ(m.busyVoices(), 1);
  // Only the one-shot's ramp is left: frame 10 + 512 onwards of it.
  EXPECT_FLOAT_EQ(mix(m, 1).left(0), 0.001f * static_cast<float>(10 + 512 + 1));
}

TEST(Mixer, MasterVolumeScalesEverythingAndZeroIsSilence) {
  Mixer m(fixtureClips());
  m.play(1, 0, {1.f, 1.f}, true, false);
  EXPECT_FLOAT_EQ(mix(m, 16).left(15), 0.5f);
  m.setMaster(0.5f);
  const Block glide = mix(m, 512);
  for (int i = 1; i < 512; ++i) {
    // A change of gain from 0 to 1 spread over the glide moves this 0.5 signal by 0.5 /
    // kRampFrames a frame; a bigger step would click.
    ASSERT_LE(std::abs(glide.left(i) - glide.left(i - 1)), 0.5f / Mixer::kRampFrames + 1e-6f);
  }
  EXPECT_FLOAT_EQ(glide.left(511), 0.25f);
  m.setMaster(0.f);
  // This block absorbs the glide down, so the next one can be held to exact zero.
  mix(m, 512);
  EXPECT_EQ(mix(m, 512).peak(), 0.f);
}

TEST(Mixer, LoudSumsBendUnderFullScaleWhileQuietOnesStayLinear) {
  Mixer m(fixtureClips());
  // Different source numbers keep the voices apart; their plain sum would be 8.
  for (std::uint32_t s = 1; s <= 8; ++s) m.play(s, 3, {1.f, 1.f}, false, true);
  const Block loud = mix(m, 256);
  EXPECT_LT(loud.peak(), 1.f) << "eight full-scale voices, and still no sample at full scale";
  EXPECT_GT(loud.peak(), 0.95f);
  Mixer quiet(fixtureClips());
  quiet.play(1, 0, {1.5f, 0.4f}, false, false);
  // 1.5 * 0.5 = 0.75 comes out unchanged, so the bending must begin above that level.
  EXPECT_FLOAT_EQ(mix(quiet, 4).left(3), 0.75f);
}

TEST(Mixer, WhenEveryVoiceIsBusyTheOldestOneShotMakesWayNotTheMusic) {
  Mixer m(fixtureClips());
  m.play(1000, 0, {0.1f, 0.1f}, true, false);  // the music, first and oldest
  // A gain of zero still occupies a voice, so these fill the pool without adding to the music's
  // level.
  for (std::uint32_t s = 1; s < Mixer::kVoices; ++s) m.play(s, 0, {0.f, 0.f}, false, true);
  mix(m, 16);
  ASSERT_EQ(m.busyVoices(), Mixer::kVoices);
  m.play(500, 0, {0.f, 0.f}, false, true);
  mix(m, 16);
  m.stop(1);  // the oldest one-shot: already gone
  for (std::uint32_t s = 2; s < Mixer::kVoices; ++s) m.stop(s);
  m.stop(500);
  mix(m, 512);
  // If the music had been the one to give way, stopping all the one-shots would leave no voice
  // busy.
  EXPECT_EQ(m.busyVoices(), 1);
  EXPECT_FLOAT_EQ(mix(m, 4).left(0), 0.05f) << "the music still plays";
}

TEST(Mixer, RejectsBadClipsAndSaysWhenTheQueueIsFull) {
  Mixer m(fixtureClips());
  EXPECT_FALSE(m.play(1, 4, {1.f, 1.f}, false, false));
  EXPECT_FALSE(m.play(1, -1, {1.f, 1.f}, false, false));
  EXPECT_FALSE(m.play(0, 0, {1.f, 1.f}, false, false)) << "source 0 means a free voice";
  std::size_t sent = 0;
  while (m.setGains(1, {1.f, 1.f})) ++sent;
  // The queue takes its full capacity only if the three refused plays above left nothing in it.
  EXPECT_EQ(sent, Mixer::kCommandCapacity);
  mix(m, 16);
  EXPECT_TRUE(m.setGains(1, {1.f, 1.f}));
}

TEST(Mixer, MixingAllocatesNothing) {
  Mixer m(fixtureClips());
  for (std::uint32_t s = 1; s <= 20; ++s)
    m.play(s, static_cast<int>(s % 4), {0.1f, 0.1f}, s % 2, false);
  // Starts the voices before counting begins, so only steady mixing is measured. The output buffer
  // is also made beforehand, because the mix helper allocates a new block on each call.
  mix(m, 512);
  std::vector<float> out(1024);
  test::AllocationCounter counter;
  for (int i = 0; i < 50; ++i) {
    m.setGains(static_cast<std::uint32_t>(i % 20 + 1), {0.2f, 0.05f});
    // Source 3 plays a looping clip, so the pauses and resumes act on a live voice throughout.
    if (i % 10 == 0) m.pause(3);
    if (i % 10 == 5) m.resume(3);
    m.mix(out.data(), 512);
  }
  EXPECT_EQ(counter.count(), 0u);
}

TEST(Panner, FlatSourcesAreEvenAndPlacedOnesPanAndFade) {
  const glm::quat ahead{1.f, 0.f, 0.f, 0.f};  // looking down +z, right is +x
  // With a blend of 0 the position is ignored: 30 units to the right, yet both ears get the plain
  // volume.
  const VoiceGains flat = Panner::gains({0, 0, 0}, ahead, {30, 0, 0}, 0.8f, 0.f);
  EXPECT_FLOAT_EQ(flat.left, 0.8f);
  EXPECT_FLOAT_EQ(flat.right, 0.8f);

  const VoiceGains front = Panner::gains({0, 0, 0}, ahead, {0, 0, 1.5f}, 1.f, 1.f);
  EXPECT_NEAR(front.left, 1.f, 1e-5f);
  EXPECT_NEAR(front.right, 1.f, 1e-5f);

  const VoiceGains right = Panner::gains({0, 0, 0}, ahead, {1.5f, 0, 0}, 1.f, 1.f);
  EXPECT_NEAR(right.left, 0.f, 1e-5f);
  // Straight ahead gives 1 in each ear, a power of 2 in all; moved into one ear, that is a gain of
  // about 1.41.
  EXPECT_GT(right.right, 1.f) << "equal power: all of it in one ear";

  // Turned to face +x, that same source is straight ahead.
  const glm::quat facingRight = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
  const VoiceGains turned = Panner::gains({0, 0, 0}, facingRight, {1.5f, 0, 0}, 1.f, 1.f);
  EXPECT_NEAR(turned.left, turned.right, 1e-4f);

  const VoiceGains far = Panner::gains({0, 0, 0}, ahead, {0, 0, 42}, 1.f, 1.f);
  EXPECT_LT(far.left, 0.5f);
  EXPECT_GT(far.left, 0.1f) << "a distant shot is still heard";
  EXPECT_EQ(Panner::gains({0, 0, 0}, ahead, {0, 0, 5}, 0.f, 1.f).left, 0.f);
}

}  // namespace
}  // namespace cp::audio
