#include "app/platform/FrameClock.h"

#include <cmath>

namespace arrowcubes::platform {

int FrameClock::Advance(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    return 0;
  }
  double dt = now - last_;
  last_ = now;
  if (std::fabs(dt - step_) < kSnap) dt = step_;
  if (dt > 0) accumulated_ += dt;
  // A hair of slack: sixty frames of a 60 Hz display must give sixty steps.
  int n = static_cast<int>(std::floor((accumulated_ + 1e-7) / step_));
  if (n > maxSteps_) {
    dropped_ += accumulated_ - maxSteps_ * step_;
    accumulated_ = 0;
    return maxSteps_;
  }
  accumulated_ -= n * step_;
  if (accumulated_ < 0) accumulated_ = 0;
  return n;
}

}  // namespace arrowcubes::platform
