// What the player's fingers and mouse mean before the game sees them. A press
// on the interface goes straight through; a press on the board waits: it is a
// tap only if it comes up where it went down, and a drag moves the zoomed
// board instead. Two quick taps on an empty spot, a pinch or the wheel zoom.
// Both front ends feed it, so the window and the browser agree.
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/PointerSink.h"

class BoardView;

namespace setup {

class PointerGestures : public eng::ComponentT<PointerGestures>, public eng::PointerSink {
 public:
  static constexpr float kDragPoints = 8;  // further than this and a press is no tap
  static constexpr double kDoubleTapSeconds = 0.3;
  static constexpr float kDoubleTapPoints = 30;
  static constexpr float kDoubleTapZoom = 3;
  static constexpr float kWheelStep = 1.2f;  // zoom a notch

  // The one in the scene, or null (a scene without one takes input as it comes).
  static PointerGestures* Of(eng::Scene& scene);
  // Screen pixels to a point, for every scene: the browser's device pixels.
  static void SetPixelsPerPoint(float ratio);

  void Press(eng::Vec2 p) override;
  void Move(eng::Vec2 p) override;
  void Release(eng::Vec2 p) override;
  // Notches turned, away from the player positive.
  void Wheel(eng::Vec2 p, float notches) override;
  // Two fingers: their distance grew by `factor` around `centre`. The board
  // follows their middle as it moves, and the first finger alone drags no more.
  void Pinch(eng::Vec2 centre, float factor) override;

  BoardView* view() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  float Points(eng::Vec2 a, eng::Vec2 b) const;
  bool HitsPiece(eng::Vec2 p) const;
  void Tap(eng::Vec2 p);

  enum class Held { None, Interface, Board } held_ = Held::None;
  bool dragging_ = false;
  bool pinching_ = false;
  eng::Vec2 pinchCentre_{};
  eng::Vec2 start_{}, last_{};
  double lastTapTime_ = -1;
  eng::Vec2 lastTap_{};
  bool lastTapOnNothing_ = false;
};

}  // namespace setup
