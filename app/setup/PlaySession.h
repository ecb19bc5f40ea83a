// Plays the play scene frame by frame with a fixed frame time: what
// `arrowcubes sim`, the tests of whole games and the benchmarks share.
#pragma once

#include <memory>

#include "app/setup/PlayScene.h"
#include "engine/Input.h"

namespace setup {

class PlaySession {
 public:
  explicit PlaySession(const PlaySceneOptions& options = {}, float dt = 1.0f / 60);

  eng::Scene& scene() { return *scene_; }
  GameManage* game() const { return game_; }
  float dt() const { return dt_; }

  void Step(int frames = 1);
  // Frames until the opening drop is over and taps are taken. False if it did
  // not happen within `maxSeconds` of game time.
  bool RunUntilPlayOpens(float maxSeconds = 10);
  // Frames until nothing slides, bumps or moves, no blast is pending, and no
  // result panel and no scripted tap is still to come.
  bool RunUntilRest(float maxSeconds = 30);
  bool AtRest();
  bool playOpen() const;

  // The screen point of the centre of the top face of a cell.
  eng::Vec2 CellScreenPoint(int row, int col);
  // Presses and releases the pointer there; the tap acts in the next frame.
  void QueueTapCell(int row, int col);
  // The board zoomed by `factor` around the cell's screen point, as a pinch
  // there would (within the zoom's limits).
  void ZoomAtCell(int row, int col, float factor);
  float zoom();
  // QueueTapCell and one frame.
  void TapCell(int row, int col);

 private:
  std::unique_ptr<eng::Scene> scene_;
  GameManage* game_ = nullptr;
  float dt_;
  bool playOpened_ = false;
};

}  // namespace setup
