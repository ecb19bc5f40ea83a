// Work posted from any thread, run on the main thread in the input phase of
// the next frame (the advertising service reports from its own threads).
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  static MainThreadQueue& Instance();
  void Post(std::function<void()> work);
  // Runs what has been posted so far, in order. Main thread only.
  void Drain();
  size_t pending() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace eng
