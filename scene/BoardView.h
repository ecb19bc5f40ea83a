// The board's camera, after a builder framed it: the whole board, clear of the
// level label along the top and the controls along the bottom. From there the
// player zooms in around a point and drags the zoomed board; the camera moves
// and does not turn, so every tap's ray goes through the camera that is drawn.
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"

class BoardView : public eng::ComponentT<BoardView> {
 public:
  // The smallest cell a finger is sure to hit, in points; zoom goes no further.
  static constexpr float kFingerPoints = 48;
  // The height of the pieces' top faces: what stays under the finger.
  static constexpr float kTopFace = 0.5f;

  // Screen pixels to a point (the browser's device pixels); one screen a
  // program, so the front end sets it once for every scene.
  static inline float pixelsPerPoint = 1;

  // Pixels along the top and the bottom of the screen that the interface
  // covers on the play screen (the label pills, the controls bar).
  struct Bands {
    float top = 0, bottom = 0;
  };
  static Bands InterfaceBands(int width, int height);

  // A straight-down camera that shows rows x cols cells with `margin` cells of
  // room, in the middle of what the bands leave; boards smaller than `least`
  // cells are shown as large as a board of that size.
  static eng::Vec3 FitPosition(int rows, int cols, int width, int height, float fieldOfView, float margin = 0.75f,
                               float least = 6);
  // Whether a straight-down camera at `position` shows every cell whole and
  // clear of the bands.
  static bool ShowsClear(const eng::Vec3& position, int rows, int cols, int width, int height, float fieldOfView);

  // The builder has placed the camera: that is the whole board framed, at zoom 1.
  void Framed();
  float zoom() const { return zoom_; }
  // 1 when the framed cells are already as large as a finger needs.
  float maxZoom() const;
  bool zoomed() const { return zoom_ > 1.0001f; }

  // Zoom by `factor` around a screen point (pixels from the bottom left): the
  // board point under it stays under it. Clamped to [1, maxZoom].
  void ZoomAt(eng::Vec2 screenPoint, float factor);
  // The board point under `from` moves under `to`, as far as the frame allows.
  void Pan(eng::Vec2 from, eng::Vec2 to);
  // Back to the whole board.
  void Reset();

 private:
  eng::Vec3 PointUnder(eng::Vec2 screenPoint) const;
  void Place(eng::Vec3 position);
  float TanHalf() const;

  eng::Vec3 framed_{};
  float zoom_ = 1;
  bool hasFrame_ = false;
};
