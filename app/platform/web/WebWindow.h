// The game's window in a web page: a WebGL 2 context on the page's canvas,
// which the page stretches over the whole screen; the canvas is kept at the
// screen's device pixels and follows resizes and turns of the phone. Touch
// and mouse come from the browser's events through a PointerFilter, in
// canvas pixels: the page keeps the canvas clear of a notch and a home bar,
// so it may sit away from the page's top left. Its clock stands still
// while frozen (the page hidden, or the frame loop asleep), so that the game
// goes on where it stopped rather than catching up.
#pragma once

#include <deque>
#include <functional>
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
  // Input or a new size waits for the next frame.
  bool pending() const { return !events_.empty(); }
  void WaitEvent(double) override {}  // the browser calls us each frame; never block
  void Present() override {}          // the browser shows the canvas when the frame returns
  double Now() const override;
  void SetTextInput(bool) override {}

  // The size of the canvas in CSS pixels, for telling the page where things are.
  double cssWidth() const { return cssW_; }
  double cssHeight() const { return cssH_; }
  // Where the canvas's top left is on the page, in CSS pixels.
  double cssLeft() const { return cssX_; }
  double cssTop() const { return cssY_; }

  // Called by the browser's event handlers; public for them only.
  void OnResize();
  void Push(const WindowEvent& e);
  PointerFilter& pointer() { return pointer_; }
  setup::TwoFingers& fingers() { return fingers_; }
  // The first press of the pointer: browsers allow sound from then on.
  void OnGesture();
  void OnVisibility(bool hidden);

  // While held, input waits aside, in order, and comes once let go; a new
  // size or a redraw does not wait.
  void HoldInput(bool hold);

  // Stops or restarts the clock.
  void Freeze(bool frozen);
  bool hidden() const { return hidden_; }

  // Called when an event comes (input, a new size): the frame loop wakes.
  std::function<void()> onWake;
  // Called within the browser's handler of a tap, where sound may start.
  std::function<void()> onGesture;
  // Called when the page is hidden (true) or shown again (false).
  std::function<void(bool)> onVisibility;

 private:
  std::string canvas_;
  int context_ = 0;
  int drawW_ = 1, drawH_ = 1;
  double cssW_ = 1, cssH_ = 1;
  double cssX_ = 0, cssY_ = 0;
  double start_ = 0;
  double frozenAt_ = -1;  // page time the clock stopped at; below 0: running
  bool hidden_ = false;
  bool holdInput_ = false;
  std::deque<WindowEvent> events_;
  std::deque<WindowEvent> held_;
  PointerFilter pointer_;
  setup::TwoFingers fingers_;
};

}  // namespace arrowcubes::platform
