/*
 * Plays clips on sources inside a real Engine and reads back their play, start, stop and one-shot
 * counters, then checks which sources the engine lists. Each test builds its own Engine, so the
 * serials begin at zero and the expected values are running totals: a play or stop inserted midway
 * shifts those after it. Clips run out on the time that engine.step passes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "support/CountingAllocator.h"

namespace cp {
namespace {

constexpr float kStep = 1.f / 60.f;

// Compares addresses and never dereferences s, so it can be asked about a source whose object is
// already destroyed.
bool listed(const Engine& engine, const AudioSource* s) {
  const auto& all = engine.audioSources();
  return std::find(all.begin(), all.end(), s) != all.end();
}

TEST(AudioSourceSerials, StartsAndCutsAreCountedButANaturalEndIsNot) {
  Engine engine;
  AudioSource& a = engine.createObject("a").addComponent<AudioSource>();
  a.play();  // no clip: counted as a play, starts nothing
  EXPECT_EQ(a.playCount(), 1);
  EXPECT_EQ(a.startSerial(), 0u);
  a.clip = clips::kHit.clip();
  a.play();
  EXPECT_EQ(a.startSerial(), 1u);
  // Thirty steps of 1/60 s pass half a second, enough for the hit clip to run out by itself.
  for (int i = 0; i < 30; ++i) engine.step(kStep);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(a.stopSerial(), 0u) << "a clip that ran out was not cut";
  a.play();
  // A paused clip still counts as cut when stopped, so the serial goes from 0 to 1 here.
  a.pause();
  a.stop();
  EXPECT_EQ(a.stopSerial(), 1u);
  a.stop();
  EXPECT_EQ(a.stopSerial(), 1u) << "stopping silence cuts nothing";
  a.play();
  a.gameObject().setActive(false);
  EXPECT_EQ(a.stopSerial(), 2u) << "a disable cuts what plays";
}

TEST(AudioSourceSerials, OneShotsAreRememberedInOrder) {
  Engine engine;
  AudioSource& a = engine.createObject("a").addComponent<AudioSource>();
  const ClipName order[] = {clips::kShotRifle, clips::kReload, clips::kEmptyClick};
  for (const ClipName& n : order) a.playOneShot(n.clip());
  ASSERT_EQ(a.oneShotSerial(), 3u);
  // Serials count from 1, so serial 1 is order[0].
  for (std::uint32_t i = 1; i <= 3; ++i) EXPECT_EQ(a.oneShotClip(i).name, order[i - 1].name);
  EXPECT_FALSE(a.isPlaying()) << "one-shots leave the main clip alone";
}

TEST(AudioSourceSerials, AOneShotOfANamedClipDoesNotAllocate) {
  Engine engine;
  AudioSource& a = engine.createObject("a").addComponent<AudioSource>();
  const AudioClip clipsToPlay[] = {clips::kShotPistol.clip(),    clips::kShotSniper.clip(),
                                   clips::kExplosion.clip(),     clips::kMissionCleared.clip(),
                                   clips::kAllyUnderFire.clip(), clips::kHeadShot.clip()};
  // Fill every slot once, as the first shots of a fight do.
  for (std::size_t i = 0; i < AudioSource::kOneShotMemory; ++i) a.playOneShot(clipsToPlay[0]);
  // Counting starts after the engine, the clips and the slots exist, so it covers just the 24
  // calls below.
  test::AllocationCounter counter;
  for (int round = 0; round < 4; ++round) {
    for (const AudioClip& c : clipsToPlay) a.playOneShot(c);
  }
  EXPECT_EQ(counter.count(), 0u);
}

TEST(AudioSourceRegistry, TheEngineListsSourcesThatAreOnNow) {
  Engine engine;
  GameObject& holder = engine.createObject("holder");
  AudioSource& a = holder.addComponent<AudioSource>();
  GameObject& other = engine.createObject("other");
  AudioSource& b = other.addComponent<AudioSource>();
  EXPECT_TRUE(listed(engine, &a));
  EXPECT_TRUE(listed(engine, &b));
  a.setEnabled(false);
  EXPECT_FALSE(listed(engine, &a));
  // Enabled again before its object goes inactive, so the next check depends on the object alone.
  a.setEnabled(true);
  holder.setActive(false);
  EXPECT_FALSE(listed(engine, &a));
  holder.setActive(true);
  EXPECT_TRUE(listed(engine, &a));
  engine.destroy(other);
  engine.step(kStep);
  EXPECT_FALSE(listed(engine, &b));
  EXPECT_EQ(engine.audioSources().size(), 1u);
}

}  // namespace
}  // namespace cp
