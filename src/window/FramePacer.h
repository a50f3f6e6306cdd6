#pragma once

#include <algorithm>

#include "window/FixedStep.h"

namespace cp::window {

// The window's one frame pacer, for play, scripts and replays alike. It keeps the game's clock
// (the real frame time of the steps it has taken) level with the wall clock, so a second of play
// lasts a second on screen however fast the display swaps: a driver that says vsync is on may not
// wait at all (SDL's offscreen one does not). Played live, a frame takes the fixed steps the wall
// clock has earned since the last; a script or a replay steps once a frame and the pacer waits
// until the wall clock has caught up with it. Times are seconds on any steady clock: the pacer
// reads none itself, so its arithmetic is tested with a clock of the test's own.
class FramePacer {
 public:
  // Behind the wall clock by more than this (a scene build, a breakpoint), the game is not made to
  // catch up by rushing: it goes on at its pace from where it is.
  static constexpr double kMaxLag = 0.25;

  FramePacer(double step, double now)
      : fixed_(step), lastPlayed_(now), frameStart_(now), due_(now) {}

  // Play: the frame starting at `now` takes this many fixed steps.
  int stepsDue(double now) {
    const int steps = fixed_.advance(now - lastPlayed_);
    lastPlayed_ = now;
    frameStart_ = now;
    stepped(steps * fixed_.step());
    return steps;
  }
  // Scripts and replays: the game took a step of `seconds` of real frame time in this frame.
  void stepped(double seconds) { due_ += seconds; }

  // Called once the frame is shown at `now`: when the next one may begin. No sooner than the
  // wall clock reaches the game's clock, nor (with `fps` above 0) than 1/fps after this frame
  // began: without vsync the game holds its target frame rate rather than spin.
  double nextFrameAt(double now, int fps) {
    if (now - due_ > kMaxLag) due_ = now;
    double next = due_;
    if (fps > 0) next = std::max(next, frameStart_ + 1.0 / fps);
    frameStart_ = std::max(now, next);
    return next;
  }

  double step() const { return fixed_.step(); }

 private:
  FixedStep fixed_;
  double lastPlayed_;  // when the last played frame began
  double frameStart_;
  double due_;  // the wall time at which the game's clock is where it is now
};

}  // namespace cp::window
