// A window that shows nothing: its clock moves only when told to, its
// events are the ones queued, and it counts what it was asked to do.
#pragma once

#include <deque>

#include "app/platform/Window.h"

namespace arrowcubes::platform {

class HeadlessWindow : public Window {
 public:
  HeadlessWindow(int w, int h) : w_(w), h_(h) {}

  int width() const override { return w_; }
  int height() const override { return h_; }
  bool PollEvent(WindowEvent& e) override;
  // Passes the time it was asked to wait, unless an event is waiting.
  void WaitEvent(double seconds) override;
  // One display frame of `frameSeconds` passes.
  void Present() override;
  double Now() const override { return now_; }
  void SetTextInput(bool on) override { textInput = on; }

  void Queue(WindowEvent e) { events_.push_back(std::move(e)); }
  void Resize(int w, int h);
  void Advance(double seconds) { now_ += seconds; }

  double frameSeconds = 1.0 / 60;
  int presents = 0;
  int waits = 0;
  double waitedSeconds = 0;
  bool textInput = false;

 private:
  int w_, h_;
  double now_ = 0;
  std::deque<WindowEvent> events_;
};

}  // namespace arrowcubes::platform
