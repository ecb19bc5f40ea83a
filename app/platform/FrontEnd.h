// The real frame loop of the game in a window. Each turn takes the window's
// events into the scene's input, runs the fixed game steps that real time has
// made due, hands the audio events to the output, reads the scene and draws
// when anything drawn changed (a piece, a text, a colour, a panel). When
// nothing in the scene moves or waits and no input comes it sleeps in the
// window's event wait, waking a few times a second to keep game time in step
// with real time, and draws again only what a timer changed.
//
// Everything here goes through the Window, Renderer and AudioOutput
// interfaces; another platform brings its own implementations of those and
// calls RunFrame from its own loop.
#pragma once

#include <cstdint>
#include <functional>

#include "app/platform/AudioOutput.h"
#include "app/platform/DrawList.h"
#include "app/platform/FrameClock.h"
#include "app/platform/Renderer.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/Window.h"

namespace eng {
class Scene;
}

namespace arrowcubes::platform {

class FrontEnd {
 public:
  static constexpr int kSettleFrames = 2;      // frames still drawn once the scene is quiet
  static constexpr double kIdleWake = 0.05;   // seconds between wakes while idle

  FrontEnd(Window& window, Renderer& renderer, AudioOutput& audio, eng::Scene& scene);

  // One turn of the loop. False once the window was asked to close.
  bool RunFrame();
  void Run();

  // Called after every game step: the game's own checks.
  std::function<void()> afterStep;
  // Called when the window took a new size (the scene already has it): the
  // game fits its interface and frames its board again.
  std::function<void()> afterResize;
  // Escape or the phone's back button.
  std::function<void()> onBack;

  bool idle() const { return quietFrames_ >= kSettleFrames; }
  uint64_t framesDrawn() const { return framesDrawn_; }
  uint64_t stepsRun() const { return stepsRun_; }
  const DrawList& lastDrawList() const { return reader_.list(); }
  const FrameClock& clock() const { return clock_; }

 private:
  // True for events that are input to the game.
  bool Handle(const WindowEvent& e);
  void FollowTextInput();
  void Draw();

  Window& window_;
  Renderer& renderer_;
  AudioOutput& audio_;
  eng::Scene& scene_;
  FrameClock clock_;
  SceneDrawList reader_;
  int quietFrames_ = 0;
  bool needDraw_ = true;
  bool quit_ = false;
  bool textInput_ = false;
  uint64_t framesDrawn_ = 0;
  uint64_t stepsRun_ = 0;
};

}  // namespace arrowcubes::platform
