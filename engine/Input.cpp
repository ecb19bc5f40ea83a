#include "engine/Input.h"

namespace eng {

void Input::QueuePress(Vec2 p) { queue_.push_back({Kind::Press, p}); }
void Input::QueueRelease(Vec2 p) { queue_.push_back({Kind::Release, p}); }
void Input::QueueMove(Vec2 p) { queue_.push_back({Kind::Move, p}); }

void Input::BeginFrame() {
  down_ = up_ = false;
  // A release queued behind a press waits for the next frame unless both came
  // in the same frame: a tap still shows as pressed in the frame it went down.
  for (const Event& e : queue_) {
    pos_ = e.pos;
    switch (e.kind) {
      case Kind::Press:
        down_ = true;
        held_ = true;
        break;
      case Kind::Release:
        up_ = held_;
        held_ = false;
        break;
      case Kind::Move:
        break;
    }
  }
  queue_.clear();
}

}  // namespace eng
