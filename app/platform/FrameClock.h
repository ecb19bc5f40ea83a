// The game runs in fixed steps; real time is added up and paid out in whole
// steps. A long stall pays out at most a few steps and the rest is dropped, so
// a slow frame never makes a piece jump through a wall or the game race to
// catch up. A frame within a hair of one step counts as one step: the jitter
// of a display's frames must not make one frame run no step and the next two.
#pragma once

namespace arrowcubes::platform {

class FrameClock {
 public:
  static constexpr double kStep = 1.0 / 60;
  static constexpr int kMaxSteps = 4;
  static constexpr double kSnap = 0.002;  // seconds

  explicit FrameClock(double step = kStep, int maxSteps = kMaxSteps) : step_(step), maxSteps_(maxSteps) {}
  // The number of steps due at real time `now` (seconds).
  int Advance(double now);
  // Real seconds until one more step is due.
  double TimeToNextStep() const { return step_ - accumulated_ > 0 ? step_ - accumulated_ : 0; }
  double droppedSeconds() const { return dropped_; }
  double step() const { return step_; }

 private:
  double step_;
  int maxSteps_;
  bool started_ = false;
  double last_ = 0;
  double accumulated_ = 0;
  double dropped_ = 0;
};

}  // namespace arrowcubes::platform
