#include "engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace eng {

MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue q;
  return q;
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mu_);
  queue_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mu_);
    work.swap(queue_);
  }
  for (auto& w : work) {
    try {
      w();
    } catch (const std::exception& e) {
      Log::Write(std::string("main-thread work: ") + e.what());
    }
  }
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mu_);
  return queue_.size();
}

}  // namespace eng
