#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "support/TempDir.h"
#include "window/audio/AudioOut.h"

namespace cp::audio {
namespace {

using namespace std::chrono_literals;

// SDL's disk driver writes the mixed stream, in real time, to a file: what a speaker would
// have played. Each test runs in a process of its own, so the environment is its own too.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.path() / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    GameObject& eye = engine_.createObject("Main Camera");
    eye.addComponent<Camera>();
    ASSERT_TRUE(out_.open(engine_.log())) << engine_.log().lines().back();
  }

  AudioSource& source(const char* name, glm::vec3 at = {0.f, 0.f, 3.f}) {
    GameObject& o = engine_.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<AudioSource>();
  }

  AudioSource& playMusic() {
    AudioSource& music = source("MenuSound");
    music.clip = clips::kMenuMusic.clip();
    music.loop = true;
    music.play();
    // The first look asks for the tune, which the bank's worker then makes; a test that times
    // what is heard starts its clock once the tune can be heard.
    engine_.step(1.f / 60.f);
    out_.update(engine_);
    const ClipBank& bank = out_.mixer()->clips();
    EXPECT_TRUE(bank.waitReady(bank.find(clips::kMenuMusic.name), 20.0));
    return music;
  }

  // Steps the game and lets the mixer follow it, for `seconds` of real time.
  void run(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      engine_.step(1.f / 60.f);
      out_.update(engine_);
      std::this_thread::sleep_for(16ms);
    }
  }

  // Closes the device and reads back the stereo frames it played.
  std::vector<float> played() {
    out_.close();
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples;
    float s = 0.f;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
  }

  static double energy(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double e = 0.0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
      e += static_cast<double>(s[i]) * s[i];
    return e;
  }

  test::TempDir dir_;
  std::filesystem::path file_;
  Engine engine_;
  AudioOut out_;
};

TEST_F(DiskAudio, AFiredShotPutsSoundInTheOutput) {
  // A soldier of the kit in front of the camera, pulling the trigger of its rifle.
  kit::SoldierParams params;
  params.character.position = {0.f, 0.f, 4.f};
  params.grenadeTemplate = false;
  GameObject& soldier = kit::buildPlayerSoldier(engine_, params);
  kit::Gun* gun = soldier.getComponent<kit::Inventory>()->equipped();
  ASSERT_NE(gun, nullptr);
  run(50ms);
  EXPECT_EQ(out_.mixer()->busyVoices(), 0) << "nothing sounds before the shot";
  ASSERT_TRUE(gun->fire());
  // The callback picks the shot up within a block or two; a loaded machine may take longer.
  for (int i = 0; i < 100 && out_.mixer()->busyVoices() == 0; ++i) run(10ms);
  EXPECT_EQ(out_.mixer()->busyVoices(), 1);
  run(300ms);
  const std::vector<float> s = played();
  ASSERT_GT(s.size(), 48000u / 10u) << "the device played for a while";
  EXPECT_GT(energy(s, 0, s.size()), 1.0) << "the shot was heard";
  float peak = 0.f;
  for (float x : s) peak = std::max(peak, std::abs(x));
  EXPECT_LE(peak, 1.f);
}

TEST_F(DiskAudio, OpeningMakesNoClipAndAPlayMakesOnlyItsOwn) {
  run(50ms);
  const ClipBank& bank = out_.mixer()->clips();
  EXPECT_EQ(bank.synthesised(), 0) << "the device runs with no clip made";
  EXPECT_FALSE(bank.workerStarted());
  source("Gun").playOneShot(clips::kShotPistol.clip());
  const int shot = bank.find(clips::kShotPistol.name);
  for (int i = 0; i < 200 && !bank.ready(shot); ++i) run(10ms);
  ASSERT_TRUE(bank.ready(shot));
  EXPECT_EQ(bank.synthesised(), 1);
  run(400ms);
  EXPECT_GT(energy(played(), 0, std::size_t(-1)), 0.1) << "and it was heard once made";
}

TEST_F(DiskAudio, ASourceToTheCamerasRightIsLouderOnTheRight) {
  run(50ms);
  AudioSource& gun = source("Gun", {6.f, 0.f, 1.f});  // the camera looks down +z
  gun.spatialBlend = 1.f;
  gun.playOneShot(clips::kShotPistol.clip());
  run(400ms);
  const std::vector<float> s = played();
  double left = 0.0, right = 0.0;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    left += static_cast<double>(s[i]) * s[i];
    right += static_cast<double>(s[i + 1]) * s[i + 1];
  }
  EXPECT_GT(right, 0.1);
  EXPECT_GT(right, 10.0 * left);
}

TEST_F(DiskAudio, VolumeZeroIsSilence) {
  engine_.setAudioListenerVolume(0.f);
  AudioSource& gun = source("Gun");
  gun.playOneShot(clips::kShotRifle.clip());
  playMusic();
  run(300ms);
  const std::vector<float> s = played();
  ASSERT_GT(s.size(), 0u);
  EXPECT_EQ(energy(s, 0, s.size()), 0.0);
}

TEST_F(DiskAudio, PausingALoopingSourceStopsItsSamples) {
  AudioSource& music = playMusic();
  run(300ms);
  music.pause();
  // Whatever was already queued for the device when the pause came plays out; after that, none.
  run(300ms);
  const std::vector<float> s = played();
  const std::size_t frames = s.size() / 2;
  ASSERT_GT(frames, 48000u / 4u);
  EXPECT_GT(energy(s, 0, s.size() / 2), 1.0) << "the music played before the pause";
  const std::size_t tail = 2 * 48000 / 10;  // the last 100 ms
  EXPECT_EQ(energy(s, s.size() - tail, s.size()), 0.0) << "and not after it";
}

TEST_F(DiskAudio, ASourceThatGoesAwayTakesItsLoopWithIt) {
  AudioSource& music = playMusic();
  run(200ms);
  engine_.destroy(music.gameObject());
  run(400ms);
  const std::vector<float> silent = played();
  const std::size_t tail = 2 * 48000 / 10;
  ASSERT_GT(silent.size(), tail);
  EXPECT_EQ(energy(silent, silent.size() - tail, silent.size()), 0.0);
}

// The window opens its device beside the first frame: the game goes on meanwhile, and the sound
// joins in once the device is there.
TEST(AudioOutInTheBackground, TheDeviceJoinsInAndWhatIsPlayingIsHeard) {
  test::TempDir dir;
  const auto file = dir.path() / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Engine engine;
  AudioSource& music = engine.createObject("MenuSound").addComponent<AudioSource>();
  music.clip = clips::kMenuMusic.clip();
  music.loop = true;
  music.play();
  AudioOut out;
  out.openInBackground(engine.log());
  const std::size_t before = engine.log().size();
  for (int i = 0; i < 500 && !out.isOpen(); ++i) {
    engine.step(1.f / 60.f);
    out.update(engine);
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(out.isOpen());
  ASSERT_EQ(engine.log().size(), before + 1) << "one line, from the game thread";
  EXPECT_NE(engine.log().lines().back().find("Audio: disk at 48000 Hz"), std::string::npos);
  const int clip = out.mixer()->clips().find(clips::kMenuMusic.name);
  ASSERT_TRUE(out.mixer()->clips().waitReady(clip, 20.0));
  for (int i = 0; i < 30; ++i) {
    engine.step(1.f / 60.f);
    out.update(engine);
    std::this_thread::sleep_for(16ms);
  }
  out.close();
  std::ifstream in(file, std::ios::binary);
  double energy = 0.0;
  float s = 0.f;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) energy += static_cast<double>(s) * s;
  EXPECT_GT(energy, 1.0) << "the music that was already playing is heard";
}

TEST(AudioOutInTheBackground, WithoutADeviceItSaysSoOnceAndClosingWhileOpeningIsSafe) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine;
  {
    AudioOut out;
    out.openInBackground(engine.log());
    // Gone before it was ever looked at: the opener is waited for, nothing leaks or races.
  }
  AudioOut out;
  const std::size_t before = engine.log().size();
  out.openInBackground(engine.log());
  for (int i = 0; i < 500 && engine.log().size() == before; ++i) {
    out.update(engine);
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(engine.log().size(), before + 1);
  EXPECT_NE(engine.log().lines().back().find("playing silent"), std::string::npos);
  EXPECT_FALSE(out.isOpen());
  EXPECT_EQ(out.mixer(), nullptr) << "no mixer, so no clip is ever made";
  out.update(engine);
  EXPECT_EQ(engine.log().size(), before + 1);
}

TEST(AudioOutWithoutDevice, TheDummyDriverOrNoDriverMeansSilenceAndOneLogLine) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    Engine engine;
    AudioOut out;
    const std::size_t before = engine.log().size();
    EXPECT_FALSE(out.open(engine.log()));
    EXPECT_FALSE(out.isOpen());
    ASSERT_EQ(engine.log().size(), before + 1);
    EXPECT_NE(engine.log().lines().back().find("playing silent"), std::string::npos);
    // The game goes on: following its sources is a no-op.
    engine.createObject("Gun").addComponent<AudioSource>().playOneShot(clips::kShotPistol.clip());
    engine.step(1.f / 60.f);
    out.update(engine);
  }
}

}  // namespace
}  // namespace cp::audio
