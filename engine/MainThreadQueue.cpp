/*
 * Holds posted work in two lists under one mutex, one plain and one timed. Drain collects the
 * timed work that is due, then the plain queue, and runs the batch after releasing the lock. Work
 * posted by a running item therefore waits for the next Drain.
 */
#include "engine/MainThreadQueue.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/Log.h"

namespace eng {

MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue q;
  return q;
}

double MainThreadQueue::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mu_);
  queue_.push_back(std::move(work));
}

void MainThreadQueue::PostAt(double due, std::function<void()> work) {
  std::lock_guard lock(mu_);
  timed_.push_back({due, std::move(work)});
  earliest_ = std::min(earliest_, due);
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mu_);
    // In a browser a clock read is a call out of the module: none while nothing waits.
    const double now = timed_.empty() ? 0 : Now();
    if (!timed_.empty() && now >= earliest_) {
      // Stable, so equal due times keep their posting order. With now at 5, dues 7, 3, 5 become 3,
      // 5, 7: the first two run and earliest_ becomes 7.
      std::stable_sort(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) { return a.due < b.due; });
      auto firstLater = std::find_if(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.due > now; });
      for (auto it = timed_.begin(); it != firstLater; ++it) work.push_back(std::move(it->work));
      timed_.erase(timed_.begin(), firstLater);
      earliest_ = timed_.empty() ? std::numeric_limits<double>::infinity() : timed_.front().due;
    }
    if (work.empty()) {
      work.swap(queue_);
    } else {
      for (auto& w : queue_) work.push_back(std::move(w));
      queue_.clear();
    }
  }
  // The mutex is not recursive, so work that calls Post needs it free here.
  for (auto& w : work) {
    try {
      w();
    } catch (const std::exception& e) {
      // Logged and passed over, so the rest of the batch still runs.
      Log::Write(std::string("main-thread work: ") + e.what());
    }
  }
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mu_);
  return queue_.size() + timed_.size();
}

}  // namespace eng
