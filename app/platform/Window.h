// The window and its input, behind one small interface: the desktop build
// has an SDL window, the tests a headless one that replays queued events.
// Positions are drawable pixels from the bottom left, y up, as the scene's
// input wants them.
#pragma once

#include <string>

#include "engine/Input.h"

namespace arrowcubes::platform {

struct WindowEvent {
  enum class Kind {
    Quit,
    PointerDown,  // the one primary pointer: left mouse button or first finger
    PointerUp,
    PointerMove,  // while down
    Resized,      // width and height are the new drawable size
    Exposed,      // needs a redraw
    Text,         // typed text, UTF-8
    Backspace,
    Enter,
    Back,         // Escape, or the phone's back button
    Wheel,        // amount: notches turned, away from the player positive
    Pinch,        // two fingers around position; amount: how much their distance grew
  } kind = Kind::Exposed;
  eng::Vec2 position{};
  float amount = 0;
  int width = 0, height = 0;
  std::string text;
};

class Window {
 public:
  virtual ~Window() = default;
  // The size of the drawable area in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The next event, if one is waiting.
  virtual bool PollEvent(WindowEvent& e) = 0;
  // Returns once an event is waiting or `seconds` have passed.
  virtual void WaitEvent(double seconds) = 0;
  // Shows what was drawn; waits for the display's frame when it can.
  virtual void Present() = 0;
  // Seconds from an arbitrary start, never going back.
  virtual double Now() const = 0;
  // On while a text input has the focus (a phone shows its keyboard).
  virtual void SetTextInput(bool on) = 0;
};

}  // namespace arrowcubes::platform
