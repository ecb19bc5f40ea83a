// Routines across frames, written as C++20 coroutines:
//
//   eng::Routine Bump() {
//     co_await eng::WaitForSeconds(0.03f);
//     ...
//     co_await eng::NextFrame();
//   }
//
// A routine is started with Component::StartRoutine. It runs at once up to its
// first wait, then the scene resumes it in the routine phase of the first frame
// in which the wait is over. It dies with the component that started it.
#pragma once

#include <exception>
#include <utility>

#include "engine/compat/Coroutine.h"

namespace eng {

class Routine {
 public:
  struct promise_type {
    double wakeTime = 0;     // game time at which the routine may resume
    bool nextFrame = false;  // resume in the next routine phase whatever the time
    bool started = false;    // time of the wait not yet fixed (set when it first suspends)
    float pendingWait = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(compat::coroutine_handle<promise_type>::from_promise(*this)); }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = compat::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle handle() const { return h_; }
  bool done() const { return !h_ || h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Resume once `seconds` of game time have passed (at the earliest in the next frame).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().pendingWait = seconds;
    h.promise().nextFrame = false;
  }
  void await_resume() const noexcept {}
};

// Resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().pendingWait = 0;
    h.promise().nextFrame = true;
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
