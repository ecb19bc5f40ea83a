// Pointer state of the current frame. The front end (or a test, or a replay)
// queues events; the input phase of the frame turns them into the pressed,
// held and released flags that the pieces read. Screen points are in pixels
// with the origin at the bottom left and y going up.
#pragma once

#include <vector>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

class Input {
 public:
  // Queued by the front end; applied at the start of the next frame (a second
  // press in the queue waits for the frame after).
  void QueuePress(Vec2 screenPoint);
  void QueueRelease(Vec2 screenPoint);
  void QueueMove(Vec2 screenPoint);
  // A press and a release in the same frame.
  void QueueTap(Vec2 screenPoint) {
    QueuePress(screenPoint);
    QueueRelease(screenPoint);
  }
  bool hasQueuedEvents() const { return !queue_.empty(); }

  // The primary pointer went down / is down / went up in this frame.
  bool GetPointerDown() const { return down_; }
  bool GetPointer() const { return held_; }
  bool GetPointerUp() const { return up_; }
  Vec2 pointerPosition() const { return pos_; }

  // Called by the scene at the start of a frame.
  void BeginFrame();

 private:
  enum class Kind { Press, Release, Move };
  struct Event {
    Kind kind;
    Vec2 pos;
  };
  std::vector<Event> queue_;
  bool down_ = false, held_ = false, up_ = false;
  Vec2 pos_{};
};

}  // namespace eng
