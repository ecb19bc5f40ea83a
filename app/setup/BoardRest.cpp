/*
 * A chain of early exits: the first sign of motion or of a step still pending answers false, and a
 * board that passes them all is at rest.
 */
#include "app/setup/BoardRest.h"

#include "app/setup/PlayScene.h"
#include "board/SlidingCal.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "lightmode/CubeChange.h"
#include "pieces/Bomb.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"
#include "scene/MapScripts.h"

namespace setup {

bool BoardAtRest(eng::Scene& scene, GameManage* game) {
  // The arrow-mode board may still hold the state of an arrow level left mid-move.
  const bool light = GameData::GetInstance()->nowgamemode == 2;
  // Read outside light mode only, so a flag left set there cannot keep a light-mode board from
  // resting.
  if (!light && SlidingCal::GetInstance()->isplayaction) return false;
  if (scene.tweens().HasRunning()) return false;
  for (auto* g : scene.ComponentsOfType<CubeGrounp>())
    if (g->ismove || g->istrigger) return false;
  for (auto* w : scene.ComponentsOfType<WallGroupMove>())
    if (w->ismove) return false;
  // The pending count is a cheap gate: with nothing pending, the lookups by method name are
  // skipped.
  if (scene.pendingInvokeCount() > 0) {
    for (auto* w : scene.ComponentsOfType<WallGroupMove>())
      if (w->IsInvoking("DelMoveWall")) return false;
    for (auto* b : scene.ComponentsOfType<Bomb>())
      if (b->IsInvoking("Blast")) return false;
    if (game && game->IsInvoking("ShowNextLevel")) return false;
  }
  // A removed light-mode cube is still falling.
  for (auto* c : scene.ComponentsOfType<CubeChange>())
    if (c->isRemoving() && !c->gameObject()->isDestroyed()) return false;
  // The pointer is null in light mode, which skips the script test. With 5 scripted taps,
  // nowactionnum 4 still has one to come and 5 has none.
  if (MapScripts* m = light ? nullptr : FindMapScripts(scene))
    if (m->isai && m->aswriteaction && m->nowactionnum < static_cast<int>(m->aswriteaction->size()))
      return false;
  return true;
}

}  // namespace setup
