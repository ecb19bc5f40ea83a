/*
 * Turns raw pointer calls into interface input, taps on the board, or panning and zooming of the
 * main camera's BoardView. Press decides who owns the gesture, and Move, Release and Pinch follow
 * that choice until Release clears it. Interface presses are queued at once, while a board press
 * reaches the input queue only as a whole tap, from Release through Tap. The wheel bypasses this
 * state and looks only at what lies under the pointer.
 */
#include "app/setup/PointerGestures.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "scene/BoardView.h"
#include "services/ClickIsOverUI.h"
#include "services/Drag.h"

namespace setup {

PointerGestures* PointerGestures::Of(eng::Scene& scene) { return scene.FindObjectOfType<PointerGestures>(); }

void PointerGestures::Awake() {
  if (eng::Scene* s = scene()) s->SetPointerSink(this);
}

void PointerGestures::OnDestroy() {
  // Another component may have become the sink since Awake, and its registration must survive this
  // one's end.
  if (eng::Scene* s = scene(); s && s->pointerSink() == this) s->SetPointerSink(nullptr);
}

void PointerGestures::SetPixelsPerPoint(float ratio) {
  // Points divides by this ratio, so zero and negative values are ignored. At a ratio of 2, 16
  // pixels are 8 points, still a tap.
  if (ratio > 0) BoardView::pixelsPerPoint = ratio;
}

BoardView* PointerGestures::view() const {
  eng::Scene* s = scene();
  eng::Camera* cam = s ? eng::Camera::Main(*s) : nullptr;
  return cam ? cam->gameObject()->GetComponent<BoardView>() : nullptr;
}

float PointerGestures::Points(eng::Vec2 a, eng::Vec2 b) const {
  return std::hypot(a.x - b.x, a.y - b.y) / BoardView::pixelsPerPoint;
}

bool PointerGestures::HitsPiece(eng::Vec2 p) const {
  eng::Scene* s = scene();
  eng::Camera* cam = s ? eng::Camera::Main(*s) : nullptr;
  if (!cam) return false;
  return s->physics().Raycast(cam->ScreenPointToRay(p), 1000, eng::layers::Mask(eng::layers::kDefault)).has_value();
}

void PointerGestures::Press(eng::Vec2 p) {
  eng::Scene* s = scene();
  if (!s) return;
  dragging_ = false;
  pinching_ = false;
  start_ = last_ = p;
  if (eng::IsPointerOverUI(*s, p)) {
    held_ = Held::Interface;
    s->input().QueuePress(p);
  } else {
    held_ = Held::Board;
  }
}

void PointerGestures::Move(eng::Vec2 p) {
  eng::Scene* s = scene();
  if (!s) return;
  if (held_ == Held::Interface) {
    s->input().QueueMove(p);
    return;
  }
  if (held_ != Held::Board || pinching_) return;
  if (!dragging_ && Points(p, start_) > kDragPoints) dragging_ = true;
  if (dragging_) {
    if (BoardView* v = view()) v->Pan(last_, p);
    // Until the drag begins last_ stays at the press point, so the first Pan also covers the
    // distance spent reaching the threshold.
    last_ = p;
  }
}

void PointerGestures::Release(eng::Vec2 p) {
  eng::Scene* s = scene();
  if (!s) return;
  const Held was = held_;
  held_ = Held::None;
  if (was == Held::Interface) {
    s->input().QueueRelease(p);
  } else if (was == Held::Board) {
    if (!dragging_ && Points(p, start_) <= kDragPoints) Tap(start_);
  }
  dragging_ = false;
  pinching_ = false;
}

void PointerGestures::Tap(eng::Vec2 p) {
  eng::Scene* s = scene();
  BoardView* v = view();
  // Only a tap that hit nothing may start a double tap: two quick taps on
  // pieces are two moves.
  if (v && lastTapOnNothing_ && s->time() - lastTapTime_ <= kDoubleTapSeconds &&
      Points(p, lastTap_) <= kDoubleTapPoints) {
    if (v->zoomed())
      v->Reset();
    else
      v->ZoomAt(p, kDoubleTapZoom);
    // Keeps a third quick tap from pairing with this one: the time since -1 is always over the
    // limit.
    lastTapTime_ = -1;
    return;
  }
  // Tested before the tap is queued, so it reflects the board as the player saw it.
  lastTapOnNothing_ = !HitsPiece(p);
  lastTapTime_ = s->time();
  lastTap_ = p;
  s->input().QueueTap(p);
}

void PointerGestures::Wheel(eng::Vec2 p, float notches) {
  eng::Scene* s = scene();
  if (!s || notches == 0) return;
  if (eng::GameObject* over = ClickIsOverUI::GetInstance()->IsPointerOverUIObject(p)) {
    // The list under the pointer scrolls, an item a notch.
    for (Drag* d : s->FindObjectsOfType<Drag>()) {
      if (!d->movelist || !d->movelist->activeInHierarchy()) continue;
      eng::GameObject* page = d->movelist->parent();
      for (eng::GameObject* o = over; o; o = o->parent())
        if (o == page) {
          // Only the size of onenum counts: with -150, two notches scroll 300 across or -300 down
          // a list.
          const float step = std::abs(d->onenum) > 0 ? std::abs(d->onenum) : 200;
          d->Scroll(d->istransverse ? notches * step : -notches * step);
          return;
        }
    }
    return;
  }
  // Notches multiply: two give 1.44, and one back divides by 1.2.
  if (BoardView* v = view()) v->ZoomAt(p, std::pow(kWheelStep, notches));
}

void PointerGestures::Pinch(eng::Vec2 centre, float factor) {
  // A second finger: the first one's press is no tap any more.
  if (held_ == Held::Board) dragging_ = true;
  if (held_ == Held::Interface) return;
  BoardView* v = view();
  if (!v) return;
  if (pinching_) v->Pan(pinchCentre_, centre);
  v->ZoomAt(centre, factor);
  // Without a board press each call stands alone, with no pan from an earlier centre.
  pinching_ = held_ == Held::Board;
  pinchCentre_ = centre;
}

}  // namespace setup
