// The game's window in a web page: a WebGL 2 context on the page's canvas,
// which the page stretches over the whole screen; the canvas is kept at the
// screen's device pixels and follows resizes and turns of the phone. Touch
// and mouse come from the browser's events through a PointerFilter, in page
// pixels: the canvas sits at the page's top left.
#pragma once

#include <deque>
#include <string>

#include "app/platform/Window.h"
#include "app/platform/web/PointerFilter.h"
#include "app/setup/TwoFingers.h"

namespace arrowcubes::platform {

class WebWindow : public Window {
 public:
  // Throws eng::Error when the browser gives no WebGL 2 context.
  explicit WebWindow(std::string canvasSelector = "#canvas");
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  int width() const override { return drawW_; }
  int height() const override { return drawH_; }
  bool PollEvent(WindowEvent& e) override;
  void WaitEvent(double) override {}  // the browser calls us each frame; never block
  void Present() override {}          // the browser shows the canvas when the frame returns
  double Now() const override;
  void SetTextInput(bool) override {}

  // The size of the canvas in CSS pixels, for telling the page where things are.
  double cssWidth() const { return cssW_; }
  double cssHeight() const { return cssH_; }

  // Called by the browser's event handlers; public for them only.
  void OnResize();
  void Push(const WindowEvent& e);
  PointerFilter& pointer() { return pointer_; }
  setup::TwoFingers& fingers() { return fingers_; }
  // The first press of the pointer: browsers allow sound from then on.
  void OnGesture();

 private:
  std::string canvas_;
  int context_ = 0;
  int drawW_ = 1, drawH_ = 1;
  double cssW_ = 1, cssH_ = 1;
  double start_ = 0;
  std::deque<WindowEvent> events_;
  PointerFilter pointer_;
  setup::TwoFingers fingers_;
};

}  // namespace arrowcubes::platform
