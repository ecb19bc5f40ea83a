#include "app/setup/PlaySession.h"

#include "app/setup/BoardRest.h"
#include "app/setup/PlayHelp.h"
#include "app/setup/PointerGestures.h"
#include "board/SlidingCal.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "lightmode/CubeChange.h"
#include "pieces/Bomb.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"
#include "scene/BoardView.h"
#include "scene/MapScripts.h"

namespace setup {

PlaySession::PlaySession(const PlaySceneOptions& options, float dt) : scene_(BuildPlayScene(options)), dt_(dt) {
  game_ = FindGameManage(*scene_);
  // Headless play gives the same frames every time: searches run to their end
  // at once, and only when asked for.
  if (PlayHelp* help = scene_->FindObjectOfType<PlayHelp>(true)) {
    help->run = PlayHelp::SearchRun::Inline;
    help->autoVerdict = false;
  }
}

void PlaySession::Step(int frames) {
  for (int i = 0; i < frames; ++i) scene_->Step(dt_);
}

bool PlaySession::playOpen() const { return playOpened_ && GameData::GetInstance()->gamestart; }

bool PlaySession::RunUntilPlayOpens(float maxSeconds) {
  double end = scene_->time() + maxSeconds;
  // The drop clears gamestart in the first frame; play opens when it is set again.
  if (scene_->frameCount() == 0) Step();
  while (!GameData::GetInstance()->gamestart || scene_->tweens().HasRunning()) {
    if (scene_->time() >= end) return false;
    Step();
  }
  playOpened_ = true;
  return true;
}

bool PlaySession::AtRest() {
  if (PlayHelp* help = scene_->FindObjectOfType<PlayHelp>(true))
    if (help->busy()) return false;
  return BoardAtRest(*scene_, game_);
}

bool PlaySession::RunUntilRest(float maxSeconds) {
  double end = scene_->time() + maxSeconds;
  while (!AtRest()) {
    if (scene_->time() >= end) return false;
    Step();
  }
  return true;
}

eng::Vec2 PlaySession::CellScreenPoint(int row, int col) {
  eng::Camera* cam = eng::Camera::Main(*scene_);
  if (!cam) return {};
  eng::Vec3 p = cam->WorldToScreenPoint({static_cast<float>(col), 0.5f, -static_cast<float>(row)});
  return {p.x, p.y};
}

void PlaySession::QueueTapCell(int row, int col) { scene_->input().QueueTap(CellScreenPoint(row, col)); }

void PlaySession::ZoomAtCell(int row, int col, float factor) {
  if (auto* g = PointerGestures::Of(*scene_)) g->Pinch(CellScreenPoint(row, col), factor);
}

float PlaySession::zoom() {
  auto* g = PointerGestures::Of(*scene_);
  const BoardView* v = g ? g->view() : nullptr;
  return v ? v->zoom() : 1;
}

void PlaySession::TapCell(int row, int col) {
  QueueTapCell(row, col);
  Step();
}

}  // namespace setup
