// The window's frame pacer on a clock of the test's own: what a frame waits for, in play, in a
// script and in a replay, whatever the display's swap costs.
#include <gtest/gtest.h>

#include <cmath>

#include "window/FramePacer.h"

namespace cp::window {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Runs `frames` stepped frames (a script or a replay: one step each) that each take `draw`
// seconds to show, sleeping until the pacer says; returns the wall time they took.
double steppedRun(int frames, double draw, int fps) {
  double now = 100.0;
  const double start = now;
  FramePacer pacer(kStep, now);
  for (int i = 0; i < frames; ++i) {
    now += draw;
    pacer.stepped(kStep);
    now = std::max(now, pacer.nextFrameAt(now, fps));
  }
  return now - start;
}

TEST(FramePacer, AReplayTakesItsGameTimeInWallTimeWhateverTheSwapCosts) {
  struct Case {
    const char* what;
    double draw;
    int fps;  // 0: the driver says vsync is on (and may not wait at all)
  };
  const Case cases[] = {
      {"a swap that does not wait, vsync said on", 0.0005, 0},
      {"a swap that does not wait, vsync off", 0.0005, 300},
      {"a frame of 10 ms", 0.010, 0},
      {"a frame of a whole step", kStep, 0},
  };
  for (const Case& c : cases) {
    const double wall = steppedRun(6 * 60, c.draw, c.fps);
    EXPECT_NEAR(wall, 6.0, 6.0 * 0.05) << c.what;
  }
}

TEST(FramePacer, FramesSlowerThanTheStepAreNotWaitedFor) {
  // A machine that draws a frame in two steps' time replays at half speed, without waits.
  EXPECT_NEAR(steppedRun(60, 2 * kStep, 0), 2.0, 1e-9);
}

TEST(FramePacer, ASlowStretchIsNotMadeUpByRushing) {
  double now = 0.0;
  FramePacer pacer(kStep, now);
  // A scene build: one frame takes a second.
  now += 1.0;
  pacer.stepped(kStep);
  now = std::max(now, pacer.nextFrameAt(now, 0));
  // The frames after it still wait their step each, rather than run flat out to catch up.
  for (int i = 0; i < 10; ++i) {
    const double shown = now + 0.001;
    pacer.stepped(kStep);
    const double next = pacer.nextFrameAt(shown, 0);
    EXPECT_NEAR(next - now, kStep, 1e-9) << "frame " << i;
    now = std::max(shown, next);
  }
}

TEST(FramePacer, ABehindThatIsShortIsMadeUp) {
  double now = 0.0;
  FramePacer pacer(kStep, now);
  // One frame late by 0.1 s (less than kMaxLag): the next frames skip their waits till level.
  now += 0.1 + kStep;
  pacer.stepped(kStep);
  now = std::max(now, pacer.nextFrameAt(now, 0));
  int unwaited = 0;
  for (int i = 0; i < 20; ++i) {
    const double shown = now + 0.001;
    pacer.stepped(kStep);
    const double next = pacer.nextFrameAt(shown, 0);
    if (next <= shown) ++unwaited;
    now = std::max(shown, next);
  }
  EXPECT_GE(unwaited, 5);
  EXPECT_NEAR(now, 21 * kStep, 0.002) << "level with the game's clock again";
}

TEST(FramePacer, PlayTakesTheStepsTheWallClockEarnedAndHoldsTheFrameRate) {
  double now = 0.0;
  FramePacer pacer(kStep, now);
  int steps = 0;
  // Frames of 3 ms held to 100 fps without vsync: 10 ms apart, four seconds of them.
  for (int i = 0; i < 400; ++i) {
    steps += pacer.stepsDue(now);
    const double shown = now + 0.003;
    const double next = pacer.nextFrameAt(shown, 100);
    EXPECT_NEAR(next - now, 0.01, 1e-9);
    now = std::max(shown, next);
  }
  EXPECT_NEAR(steps, 4 * 60, 1);
  // With vsync the swap paces play; the pacer adds no wait of its own.
  const double shown = now + 0.003;
  pacer.stepsDue(now);
  EXPECT_LE(pacer.nextFrameAt(shown, 0), shown);
}

TEST(FramePacer, PlayDropsALongStallRatherThanCatchingUp) {
  double now = 0.0;
  FramePacer pacer(kStep, now);
  pacer.stepsDue(now);
  now += 5.0;  // a dragged window
  EXPECT_EQ(pacer.stepsDue(now), 8);
  EXPECT_EQ(pacer.stepsDue(now + kStep * 1.5), 1);
}

}  // namespace
}  // namespace cp::window
