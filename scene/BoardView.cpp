/*
 * Places the camera above the board and handles zooming and panning. FitPosition computes a place
 * where the board fits between the interface bands, and ShowsClear checks a given place by
 * projecting the board's edges back to pixels. Framed stores the current position as the base
 * view; until then ZoomAt, Pan and Reset do nothing. After that, zoom and pan moves go through
 * Place, which keeps the view inside the framed one.
 */
#include "scene/BoardView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {

float TanHalfOf(float fieldOfView) {
  // Dividing by 360 halves the angle and turns it into radians: 60 degrees gives tan 30, about
  // 0.577. The clamp avoids 0, which would end up as a divisor, and 180, where the tangent has no
  // useful value.
  return std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * std::numbers::pi_v<float> / 360.0f);
}

// The canvas's own fit: canvas units to pixels.
float CanvasScale(float w, float h) {
  const float narrow = w > h ? h / 1.8f : w;
  // 1080 by 1920 has a ratio of 1.78, so half the height counts: scale 0.96. At 1080 by 2400 the
  // width counts: 1.08.
  const float base = h / narrow < 2.0f ? h * 0.5f : narrow;
  return base / 1000.0f;
}

}  // namespace

BoardView::Bands BoardView::InterfaceBands(int width, int height) {
  const float s = CanvasScale(static_cast<float>(width), static_cast<float>(height));
  // The level pill hangs 70 pixels from the top and, with the pill under it,
  // reaches 202 canvas units further; the controls bar reaches 210 units up.
  // A little room beyond each.
  return {70 + 215 * s, 225 * s};
}

eng::Vec3 BoardView::FitPosition(int rows, int cols, int width, int height, float fieldOfView, float margin,
                                 float least) {
  const float W = static_cast<float>(std::max(width, 1)), H = static_cast<float>(std::max(height, 1));
  const Bands b = InterfaceBands(width, height);
  // In a very low window the bands could use up the whole height; the floor keeps the scale
  // positive.
  const float free = std::max(H - b.top - b.bottom, H * 0.3f);
  // A board shorter than `least` is framed as if it had that many cells, which stops tiny boards
  // from filling the screen.
  const float r = std::max(static_cast<float>(rows), least) + 2 * margin;
  const float c = std::max(static_cast<float>(cols), least) + 2 * margin;
  // The tighter side decides. With 1080 by 1920 pixels and 12 cells each way including margins,
  // the height allows about 119 pixels a cell and the width 90, so 90 is used.
  const float perUnit = std::min(free / r, W / c);  // pixels a cell
  const float distance = H / (2 * TanHalfOf(fieldOfView) * perUnit);
  const float centreX = (static_cast<float>(cols) - 1) * 0.5f;
  const float centreZ = -(static_cast<float>(rows) - 1) * 0.5f;
  // Half the difference of the bands, in cells, shifts the camera. A taller top band moves it
  // towards +z, so the board appears lower, in the middle of the free strip.
  return {centreX, kTopFace + distance, centreZ - (b.bottom - b.top) / (2 * perUnit)};
}

bool BoardView::ShowsClear(const eng::Vec3& position, int rows, int cols, int width, int height,
                           float fieldOfView) {
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  const float distance = position.y - kTopFace;
  if (distance <= 0 || W <= 0 || H <= 0) return false;
  const float perUnit = H / (2 * distance * TanHalfOf(fieldOfView));
  const Bands b = InterfaceBands(width, height);
  // Cells are centred on whole coordinates, so the board's edges lie half a cell beyond the first
  // and last centres.
  const float left = W * 0.5f + (-0.5f - position.x) * perUnit;
  const float right = W * 0.5f + (static_cast<float>(cols) - 0.5f - position.x) * perUnit;
  const float top = H * 0.5f + (0.5f - position.z) * perUnit;
  const float bottom = H * 0.5f + (0.5f - static_cast<float>(rows) - position.z) * perUnit;
  constexpr float kSlack = 0.5f;  // pixels: rounding, not overlap
  return left >= -kSlack && right <= W + kSlack && top <= H - b.top + kSlack && bottom >= b.bottom - kSlack;
}

float BoardView::TanHalf() const {
  const auto* cam = gameObject()->GetComponent<eng::Camera>();
  return TanHalfOf(cam ? cam->fieldOfView : 60);
}

// Call it once the camera stands in its fitted place, since that position becomes the limit for
// later moves.
void BoardView::Framed() {
  framed_ = gameObject()->position();
  zoom_ = 1;
  hasFrame_ = true;
}

float BoardView::maxZoom() const {
  const eng::Scene* s = scene();
  if (!hasFrame_ || !s || s->screenHeight() <= 0) return 1;
  const float distance = framed_.y - kTopFace;
  if (distance <= 0) return 1;
  const float cellPixels = static_cast<float>(s->screenHeight()) / (2 * distance * TanHalf());
  const float cellPoints = cellPixels / std::max(pixelsPerPoint, 0.01f);
  // The largest zoom is the one that brings a cell to kFingerPoints. Cells that are already that
  // big give 1, so zooming is off.
  return std::max(1.0f, kFingerPoints / cellPoints);
}

eng::Vec3 BoardView::PointUnder(eng::Vec2 screenPoint) const {
  const auto* cam = gameObject()->GetComponent<eng::Camera>();
  const eng::Vec3 at = gameObject()->position();
  if (!cam) return {at.x, kTopFace, at.z};
  const eng::Ray ray = cam->ScreenPointToRay(screenPoint);
  // A ray almost level with the board would meet it nowhere or extremely far off; the point below
  // the camera stands in.
  if (std::abs(ray.direction.y) < 1e-6f) return {at.x, kTopFace, at.z};
  const float t = (kTopFace - ray.origin.y) / ray.direction.y;
  return ray.origin + ray.direction * t;
}

void BoardView::Place(eng::Vec3 p) {
  const eng::Scene* s = scene();
  const float aspect =
      s && s->screenHeight() > 0 ? static_cast<float>(s->screenWidth()) / static_cast<float>(s->screenHeight()) : 1;
  const float distance = framed_.y - kTopFace;
  // The zoomed view stays inside the framed one: no more than the whole board.
  const float room = 1 - 1 / zoom_;
  const float halfH = distance * TanHalf() * room, halfW = halfH * aspect;
  p.x = std::clamp(p.x, framed_.x - halfW, framed_.x + halfW);
  p.z = std::clamp(p.z, framed_.z - halfH, framed_.z + halfH);
  p.y = kTopFace + distance / zoom_;
  gameObject()->SetPosition(p);
}

void BoardView::ZoomAt(eng::Vec2 screenPoint, float factor) {
  // Written as a negation so that NaN is refused along with zero and negative factors.
  if (!hasFrame_ || !(factor > 0)) return;
  const float next = std::clamp(zoom_ * factor, 1.0f, maxZoom());
  const float g = next / zoom_;
  if (std::abs(g - 1) < 1e-6f) return;
  const eng::Vec3 q = PointUnder(screenPoint);
  const eng::Vec3 c = gameObject()->position();
  // Place reads zoom_, so the new value has to be stored first.
  zoom_ = next;
  // Keeps the touched point in place on screen: with q at x 6, the camera at 2 and g = 2, the
  // camera goes to 4, halving the offset along with the distance. The clamp in Place can override
  // this near the edges.
  Place(q + (c - q) / g);
}

void BoardView::Pan(eng::Vec2 from, eng::Vec2 to) {
  if (!hasFrame_ || !zoomed()) return;
  // Both points are read before the camera moves; their difference brings what lay under `from` to
  // `to`.
  Place(gameObject()->position() + (PointUnder(from) - PointUnder(to)));
}

void BoardView::Reset() {
  if (!hasFrame_) return;
  zoom_ = 1;
  gameObject()->SetPosition(framed_);
}
