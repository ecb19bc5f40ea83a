#include "app/platform/PlayWatcher.h"

#include "board/SlidingCal.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"

namespace arrowcubes::platform {

eng::Vec2 PlayWatcher::CellScreenPoint(const eng::Scene& scene, int row, int col) {
  const eng::Camera* cam = eng::Camera::Main(scene);
  if (!cam) return {};
  // Cells lie at (col, 0, -row), one unit each; cubes are a unit high.
  eng::Vec3 p = cam->WorldToScreenPoint({static_cast<float>(col), 0.5f, -static_cast<float>(row)});
  return {p.x, p.y};
}

void PlayWatcher::Check() {
  // Play is open while the game takes taps and the board is built; the
  // opening drop closes it.
  bool open = GameData::GetInstance()->gamestart && SlidingCal::GetInstance()->maxrow > 0;
  if (open && !playOpen_) {
    ++opened_;
    SlidingCal* board = SlidingCal::GetInstance();
    std::vector<CellPoint> cells;
    for (int r = 0; r < board->maxrow; ++r)
      for (int c = 0; c < board->maxcol; ++c) cells.push_back({r, c, CellScreenPoint(scene_, r, c)});
    if (onPlayOpen) onPlayOpen(GameData::GetInstance()->GetNowChooselevel(), board->maxrow, board->maxcol, cells);
  }
  playOpen_ = open;

  GameManage* gm = scene_.FindObjectOfType<GameManage>();
  eng::GameObject* panel = gm ? gm->nextNode.get() : nullptr;
  bool shown = panel && panel->activeInHierarchy();
  if (shown && !resultShown_) {
    std::vector<ButtonPoint> buttons;
    for (eng::GameObject* b : {gm->nextbtn.get(), gm->returnbtn.get()})
      if (b && b->activeInHierarchy()) buttons.push_back({b->name, eng::ScreenRect(*b).center()});
    if (onResultPanel) onResultPanel(buttons);
  }
  resultShown_ = shown;
}

}  // namespace arrowcubes::platform
