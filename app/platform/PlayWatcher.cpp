#include "app/platform/PlayWatcher.h"

#include "board/SlidingCal.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "lightmode/LightRule.h"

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
  // A light-mode level opens within its build, so a new build is a new opening.
  GameManage* gm = scene_.FindObjectOfType<GameManage>();
  const bool light = GameData::GetInstance()->nowgamemode == 2;
  const int rows = light ? LightRule::GetInstance()->maxrow : SlidingCal::GetInstance()->maxrow;
  const int cols = light ? LightRule::GetInstance()->maxcol : SlidingCal::GetInstance()->maxcol;
  const int builds = gm ? gm->levelsBuilt : 0;
  bool open = GameData::GetInstance()->gamestart && rows > 0;
  if (open && (!playOpen_ || builds != builds_)) {
    ++opened_;
    std::vector<CellPoint> cells;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) cells.push_back({r, c, CellScreenPoint(scene_, r, c)});
    if (onPlayOpen) onPlayOpen(GameData::GetInstance()->GetNowChooselevel(), rows, cols, cells);
  }
  playOpen_ = open;
  builds_ = builds;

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
