#pragma once

namespace cp::window {

// The fixed-step accumulator: real time in, whole game steps out, so the game steps at its
// fixed step whatever the display's rate and a window run replays headless exactly. A long
// stall (a dragged window, a breakpoint) is dropped past `maxSteps` rather than caught up.
class FixedStep {
 public:
  explicit FixedStep(double step, int maxSteps = 8) : step_(step), maxSteps_(maxSteps) {}

  // Adds real seconds; returns how many steps are due now.
  int advance(double seconds) {
    if (seconds > 0.0) accumulated_ += seconds;
    int steps = 0;
    while (accumulated_ >= step_ && steps < maxSteps_) {
      accumulated_ -= step_;
      ++steps;
    }
    if (steps == maxSteps_ && accumulated_ >= step_) accumulated_ = 0.0;
    return steps;
  }
  // How far into the next step real time is, 0 to 1.
  double alpha() const { return accumulated_ / step_; }
  double step() const { return step_; }

 private:
  double step_;
  int maxSteps_;
  double accumulated_ = 0.0;
};

}  // namespace cp::window
