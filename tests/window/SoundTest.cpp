// The game's sound end to end: the real program in a window (SDL's offscreen video) with SDL's
// disk audio driver, which writes what a speaker would play to a file (stereo floats, 48 kHz).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace cp {
namespace {

struct SoundRun {
  int code = -1;
  std::string output;  // stdout and stderr
  std::vector<float> played;
};

// Runs `script` in the window with the given audio driver and reads back what was played. A
// volume, when given, is stored first, as a previous session would have left it.
SoundRun runWithSound(const std::string& script, const std::string& driver,
                      const std::string& storedVolume = "") {
  test::TempDir dir;
  const auto file = dir.path() / "script.txt";
  const auto sound = dir.path() / "out.raw";
  std::ofstream(file) << script;
  if (!storedVolume.empty()) {
    const std::string set = std::string(COVERPOINT_BINARY) + " --data-dir " + dir.path().string() +
                            " prefs set VolumeSlider " + storedVolume + " --float >/dev/null";
    if (std::system(set.c_str()) != 0) return {};
  }
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=" + driver +
                              " SDL_DISKAUDIOFILE=" + sound.string() + " " + COVERPOINT_BINARY +
                              " --window --size 640x360 --data-dir " + dir.path().string() +
                              " --script " + file.string() + " 2>&1";
  SoundRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe)) run.output += buf;
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(sound, std::ios::binary);
  float s = 0.f;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) run.played.push_back(s);
  return run;
}

double energy(const std::vector<float>& s) {
  double e = 0.0;
  for (float x : s) e += static_cast<double>(x) * x;
  return e;
}

// The intro's music starts at once and the menu's comes after it; a few seconds of each.
constexpr const char* kMenus = "pref-int PolicyStatus 1\nwait 4\nprint scene\nwait 2\n";

TEST(Sound, TheMenuMusicIsHeardAtTheStoredVolumeAndNotAtAll) {
  const SoundRun loud = runWithSound(kMenus, "disk");
  ASSERT_EQ(loud.code, 0) << loud.output;
  EXPECT_NE(loud.output.find("Audio: disk at 48000 Hz"), std::string::npos) << loud.output;
  ASSERT_GT(loud.played.size(), 0u);
  EXPECT_GT(energy(loud.played), 1.0);

  const SoundRun muted = runWithSound(kMenus, "disk", "0");
  ASSERT_EQ(muted.code, 0) << muted.output;
  ASSERT_GT(muted.played.size(), 0u) << "the device ran";
  EXPECT_EQ(energy(muted.played), 0.0);
}

TEST(Sound, WithoutADeviceTheGameSaysSoOnceAndPlaysOnSilent) {
  const SoundRun run = runWithSound(kMenus, "dummy");
  EXPECT_EQ(run.code, 0) << run.output;
  const std::string line = "Audio: the dummy driver discards sound; playing silent";
  const std::size_t at = run.output.find(line);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(line, at + 1), std::string::npos) << "one line";
  EXPECT_NE(run.output.find("\"MainMenu\""), std::string::npos) << run.output;
}

// The longest run of frames in [from, to) where both ears hear exact zero, in seconds.
double longestSilence(const std::vector<float>& s, std::size_t fromFrame, std::size_t toFrame) {
  std::size_t run = 0, longest = 0;
  for (std::size_t f = fromFrame; f < toFrame && 2 * f + 1 < s.size(); ++f) {
    run = (s[2 * f] == 0.f && s[2 * f + 1] == 0.f) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return static_cast<double>(longest) / 48000.0;
}

// Level 1 played to its slow-motion kill shot: the first wave and one of the second shot down
// by the script, the last man aimed at and fired on, and the flight heard to its end.
constexpr const char* kKillShotMission =
    "pref-int PolicyStatus 1\n"
    "to-mission 1\n"
    "click OnClickObjectivePanelOk\n"
    "wait 0.2\n"
    "kill Enemy_01_0_0\n"
    "kill Enemy_01_0_1\n"
    "wait 2.2\n"
    "kill Enemy_01_1_0\n"
    "wait 2.2\n"
    "aim Enemy_01_1_1\n"
    "press OnFireDown\n"
    "wait 7\n"
    "print mission\n";
// Seconds of the run's end that lie inside the mission: its script waits 11.1 s.
constexpr double kMissionTail = 10.0;

TEST(Sound, AMissionIsNeverSilentAndNeverClipsThroughItsKillShot) {
  const SoundRun run = runWithSound(kKillShotMission, "disk");
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_NE(run.output.find("Follow Camera"), std::string::npos) << "no kill shot\n" << run.output;
  const std::size_t frames = run.played.size() / 2;
  const auto tail = static_cast<std::size_t>(kMissionTail * 48000.0);
  ASSERT_GT(frames, tail) << "the device played for less than the mission";
  // Wind, distant fire and the mission's tune under everything, and the flight's own sound in
  // the slowed seconds that were silent before.
  EXPECT_LE(longestSilence(run.played, frames - tail, frames), 0.5);
  std::size_t clipped = 0;
  for (float x : run.played) clipped += std::abs(x) >= 1.f ? 1 : 0;
  EXPECT_EQ(clipped, 0u);
}

}  // namespace
}  // namespace cp
