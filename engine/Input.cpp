#include "engine/Input.h"

#include <cstddef>

namespace eng {

void Input::QueuePress(Vec2 p) { queue_.push_back({Kind::Press, p}); }
void Input::QueueRelease(Vec2 p) { queue_.push_back({Kind::Release, p}); }
void Input::QueueMove(Vec2 p) { queue_.push_back({Kind::Move, p}); }

void Input::BeginFrame() {
  down_ = up_ = false;
  // A press and its release queued together show in one frame (a tap is
  // pressed in the frame it went down). A further press waits for the next
  // frame, so two quick taps are two taps and neither is lost.
  size_t used = 0;
  for (; used < queue_.size(); ++used) {
    const Event& e = queue_[used];
    if (e.kind == Kind::Press && (down_ || up_)) break;
    pos_ = e.pos;
    switch (e.kind) {
      case Kind::Press:
        down_ = true;
        held_ = true;
        break;
      case Kind::Release:
        up_ = up_ || held_;
        held_ = false;
        break;
      case Kind::Move:
        break;
    }
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace eng
