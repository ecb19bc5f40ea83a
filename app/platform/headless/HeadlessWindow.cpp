/*
 * Moves a simulated clock and hands out queued events first in, first out.
 */
#include "app/platform/headless/HeadlessWindow.h"

namespace arrowcubes::platform {

bool HeadlessWindow::PollEvent(WindowEvent& e) {
  if (events_.empty()) return false;
  e = std::move(events_.front());
  events_.pop_front();
  return true;
}

void HeadlessWindow::WaitEvent(double seconds) {
  // Counted even when the call returns at once, whereas waitedSeconds grows only when the clock is
  // moved here.
  ++waits;
  if (!events_.empty() || seconds <= 0) return;
  now_ += seconds;
  waitedSeconds += seconds;
}

void HeadlessWindow::Present() {
  ++presents;
  now_ += frameSeconds;
}

void HeadlessWindow::Resize(int w, int h) {
  w_ = w;
  h_ = h;
  WindowEvent e;
  e.kind = WindowEvent::Kind::Resized;
  e.width = w;
  e.height = h;
  Queue(e);
}

}  // namespace arrowcubes::platform
