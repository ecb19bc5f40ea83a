// Raw pointer events from a front end, before the frame's input sees them. The
// scene set-up gives a scene one (what a drag, a pinch or the wheel mean) and
// the front ends feed it without knowing what it does.
#pragma once

#include "engine/Input.h"

namespace eng {

class PointerSink {
 public:
  virtual ~PointerSink() = default;
  virtual void Press(Vec2 p) = 0;
  virtual void Move(Vec2 p) = 0;
  virtual void Release(Vec2 p) = 0;
  // Notches turned, away from the player positive.
  virtual void Wheel(Vec2 p, float notches) = 0;
  // Two fingers: their distance grew by `factor` around `centre`.
  virtual void Pinch(Vec2 centre, float factor) = 0;
};

}  // namespace eng
