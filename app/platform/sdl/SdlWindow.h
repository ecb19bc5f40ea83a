// The desktop window: SDL2 with an OpenGL ES 3.0 context, multisampled when
// the driver allows, vsync when it allows. Mouse and touch both drive the one
// primary pointer: SDL's own translation between the two is turned off, so a
// tap arrives once, from the finger or from the mouse.
#pragma once

#include <cstdint>
#include <string>

#include <SDL2/SDL.h>

#include "app/platform/Window.h"

namespace arrowcubes::platform {

class SdlWindow : public Window {
 public:
  struct Options {
    std::string title = "arrowcubes";
    int width = 540, height = 960;  // window size in screen points; shrunk to fit the display
    bool fullscreen = false;
    bool hidden = false;      // never shown: screenshots, benchmarks
    bool offscreen = false;   // no display needed: SDL's offscreen driver (hidden too)
    int samples = 4;
  };
  // Throws eng::Error naming what failed (video, window, context).
  explicit SdlWindow(const Options& options);
  // The size in screen points a window of these options will have, known
  // before it is made (which takes a while); false when there is no video.
  static bool PlannedSize(const Options& options, int& width, int& height);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  int width() const override { return drawW_; }
  int height() const override { return drawH_; }
  bool PollEvent(WindowEvent& e) override;
  void WaitEvent(double seconds) override;
  void Present() override;
  double Now() const override;
  void SetTextInput(bool on) override;

  // The window's size in screen points (pointer positions of the desktop).
  int pointWidth() const;
  int pointHeight() const;
  bool vsync() const { return vsync_; }
  int samples() const { return samples_; }
  SDL_Window* handle() const { return window_; }

  // Where the primary pointer is in the middle of a touch or a drag.
  struct PointerState {
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
  };
  // One SDL event as this window's event, or false when it is none of ours.
  // Mouse events that SDL made up from touches are dropped, and so are the
  // fingers after the first. `pointScale` turns window points into drawable
  // pixels; `drawW`, `drawH` are the drawable size.
  static bool Translate(const SDL_Event& in, PointerState& state, float pointScaleX, float pointScaleY, int drawW,
                        int drawH, WindowEvent& out);

 private:
  static void StartVideo(const Options& o);
  static void FitSize(const Options& o, int& w, int& h);
  void UpdateSize();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int drawW_ = 0, drawH_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  bool vsync_ = false;
  int samples_ = 0;
  PointerState pointer_;
  uint64_t startTicks_ = 0;
};

}  // namespace arrowcubes::platform
