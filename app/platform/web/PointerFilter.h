// The browser's touches and mouse turned into the game's one pointer. The
// first finger down is the pointer until it lifts; other fingers are ignored.
// Browsers follow a touch with made-up mouse events; those, and any mouse
// press while a finger is down, are dropped, so one tap counts once.
// Positions come in CSS pixels from the canvas's top left and leave in
// drawable pixels from its bottom left. Plain code, tested on the desktop.
#pragma once

#include <optional>

#include "app/platform/Window.h"

namespace arrowcubes::platform {

class PointerFilter {
 public:
  // How long after a touch ends a mouse press is taken for the browser's echo of it.
  static constexpr double kMouseEchoSeconds = 1.0;

  // Drawable pixels per CSS pixel across and down, and the drawable height.
  void SetScale(float sx, float sy, int drawHeight) {
    sx_ = sx;
    sy_ = sy;
    drawH_ = drawHeight;
  }

  std::optional<WindowEvent> TouchStart(long id, float x, float y) {
    if (finger_ || mouseDown_) return std::nullopt;
    finger_ = id;
    return Make(WindowEvent::Kind::PointerDown, x, y);
  }
  std::optional<WindowEvent> TouchMove(long id, float x, float y) {
    if (!finger_ || *finger_ != id) return std::nullopt;
    return Make(WindowEvent::Kind::PointerMove, x, y);
  }
  // A cancelled touch ends the same way, so the game never keeps a pointer held.
  std::optional<WindowEvent> TouchEnd(long id, float x, float y, double now) {
    if (!finger_ || *finger_ != id) return std::nullopt;
    finger_.reset();
    lastTouchEnd_ = now;
    return Make(WindowEvent::Kind::PointerUp, x, y);
  }

  // Only the main button is the pointer.
  std::optional<WindowEvent> MouseDown(int button, float x, float y, double now) {
    if (button != 0 || mouseDown_ || finger_) return std::nullopt;
    if (lastTouchEnd_ && now - *lastTouchEnd_ < kMouseEchoSeconds) return std::nullopt;
    mouseDown_ = true;
    return Make(WindowEvent::Kind::PointerDown, x, y);
  }
  std::optional<WindowEvent> MouseMove(float x, float y) {
    if (!mouseDown_) return std::nullopt;
    return Make(WindowEvent::Kind::PointerMove, x, y);
  }
  std::optional<WindowEvent> MouseUp(int button, float x, float y) {
    if (button != 0 || !mouseDown_) return std::nullopt;
    mouseDown_ = false;
    return Make(WindowEvent::Kind::PointerUp, x, y);
  }

  bool down() const { return finger_.has_value() || mouseDown_; }
  // CSS pixels from the top left to drawable pixels from the bottom left.
  eng::Vec2 Drawable(float x, float y) const { return {x * sx_, static_cast<float>(drawH_) - y * sy_}; }

 private:
  WindowEvent Make(WindowEvent::Kind kind, float x, float y) const {
    WindowEvent e;
    e.kind = kind;
    e.position = Drawable(x, y);
    return e;
  }

  float sx_ = 1, sy_ = 1;
  int drawH_ = 0;
  std::optional<long> finger_;
  bool mouseDown_ = false;
  std::optional<double> lastTouchEnd_;
};

}  // namespace arrowcubes::platform
