// Watches the play scene from outside, frame by frame, for what a player (or
// a test driving the window) needs told: play opening on a level, with the
// screen point of every cell, and the result panel showing, with its buttons.
// It reads the game's state and never changes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace eng {
class Scene;
}

namespace arrowcubes::platform {

class PlayWatcher {
 public:
  struct CellPoint {
    int row, col;
    eng::Vec2 screen;  // pixels from the bottom left
  };
  struct ButtonPoint {
    std::string name;
    eng::Vec2 screen;
  };

  explicit PlayWatcher(eng::Scene& scene) : scene_(scene) {}
  // After every game step.
  void Check();

  // Play opened on a level (the board's taps are taken from now on).
  std::function<void(int level, int rows, int cols, const std::vector<CellPoint>& cells)> onPlayOpen;
  // The result panel came up after a win, with the buttons it shows.
  std::function<void(const std::vector<ButtonPoint>& buttons)> onResultPanel;

  bool playOpen() const { return playOpen_; }
  int playsOpened() const { return opened_; }
  bool resultShown() const { return resultShown_; }

  // The screen point of the top of a board cell, where a tap lands on its piece.
  static eng::Vec2 CellScreenPoint(const eng::Scene& scene, int row, int col);

 private:
  eng::Scene& scene_;
  bool playOpen_ = false;
  bool resultShown_ = false;
  int opened_ = 0;
  int builds_ = 0;
};

}  // namespace arrowcubes::platform
