#include "app/setup/PlaySession.h"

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
  // Asked every frame: the scene's kept lists and counts, no search. The
  // arrow-mode board may still hold the state of an arrow level left mid-move.
  const bool light = GameData::GetInstance()->nowgamemode == 2;
  if (!light && SlidingCal::GetInstance()->isplayaction) return false;
  if (scene_->tweens().HasRunning()) return false;
  for (auto* g : scene_->ComponentsOfType<CubeGrounp>())
    if (g->ismove || g->istrigger) return false;
  for (auto* w : scene_->ComponentsOfType<WallGroupMove>())
    if (w->ismove) return false;
  if (scene_->pendingInvokeCount() > 0) {
    for (auto* w : scene_->ComponentsOfType<WallGroupMove>())
      if (w->IsInvoking("DelMoveWall")) return false;
    for (auto* b : scene_->ComponentsOfType<Bomb>())
      if (b->IsInvoking("Blast")) return false;
    // Nor is a result panel still to come.
    if (game_ && game_->IsInvoking("ShowNextLevel")) return false;
  }
  // A removed light-mode cube is still falling.
  for (auto* c : scene_->ComponentsOfType<CubeChange>())
    if (c->isRemoving() && !c->gameObject()->isDestroyed()) return false;
  // Nor scripted play with taps still to come.
  if (MapScripts* m = light ? nullptr : FindMapScripts(*scene_))
    if (m->isai && m->aswriteaction && m->nowactionnum < static_cast<int>(m->aswriteaction->size())) return false;
  return true;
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
