// Work posted from any thread, run on the main thread in the input phase of
// the next frame (the advertising service reports from its own threads).
#pragma once

#include <functional>
#include <limits>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  static MainThreadQueue& Instance();
  void Post(std::function<void()> work);
  // Runs `work` in the first frame at or after `due` (seconds on the steady
  // clock, Now()), before the work posted for that frame. The clock is read
  // once a frame, and only while such work waits.
  void PostAt(double due, std::function<void()> work);
  // Runs what has been posted so far, in order. Main thread only.
  void Drain();
  // Work posted, waiting for its time or not.
  size_t pending() const;
  static double Now();

 private:
  struct Timed {
    double due;
    std::function<void()> work;
  };
  mutable std::mutex mu_;
  std::vector<std::function<void()>> queue_;
  std::vector<Timed> timed_;
  double earliest_ = std::numeric_limits<double>::infinity();
};

}  // namespace eng
