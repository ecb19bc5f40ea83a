/*
 * Runs a single wall, from the tap to the end of its move. A tap locks input and asks SlidingCal
 * for the drop; SetMove then records the new cell and passes the slide to the WallGroupMove on the
 * parent. While the wall is tagged MoveWall it kills cubes it touches, and MoveEndReplace enters
 * it in the grid once it has arrived.
 */
#include "pieces/WallMove.h"

#include <string>

#include "board/SlidingCal.h"
#include "pieces/PieceSupport.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "pieces/CubeClick.h"
#include "pieces/WallGroupMove.h"

void WallMove::SetMoveTag(int num) {
  // Codes 6 to 9 become directions 1 to 4: code 8 gives 3, right. Code 5 gives 0, a wall that
  // ignores taps.
  movetag = num - 5;
  eng::GameObject* arrow = nullptr;
  switch (num) {
    case 6: arrow = leftarrow; movedirection = {-1, 0, 0}; break;
    case 7: arrow = uparrow; movedirection = {0, 0, 1}; break;
    case 8: arrow = rightarrow; movedirection = {1, 0, 0}; break;
    case 9: arrow = downarrow; movedirection = {0, 0, -1}; break;
    default: break;
  }
  if (arrow) arrow->SetActive(true);
}

void WallMove::OnPointerDown() {
  eng::Scene* s = scene();
  if (movetag == 0 || !s || !pieces::TapAllowed(*s)) return;
  if (pieces::TappedPiece(*s) != gameObject()) return;
  SlidingCal* board = SlidingCal::GetInstance();
  // Locked before the drop, so a second press cannot start another move; WallGroupMove unlocks it
  // when the slide ends.
  board->isplayaction = true;
  board->WallDrop(movetag, row, col);
}

void WallMove::SetMove(float distance) {
  gameObject()->tag = "MoveWall";
  const int d = eng::RoundToInt(distance);
  // The recorded cell jumps to the destination while the object still has to travel: row 4 moving
  // up by 2 reads row 2 at once.
  switch (movetag) {
    case 1: col -= d; break;
    case 2: row -= d; break;
    case 3: col += d; break;
    case 4: row += d; break;
    default: break;
  }
  eng::GameObject* p = gameObject()->parent();
  if (WallGroupMove* mover = p ? p->GetComponent<WallGroupMove>() : nullptr) mover->SetMove(distance, movedirection);
}

// Adding 5 turns the direction back into the cell code: 3 becomes 8.
void WallMove::MoveEndReplace() { SlidingCal::GetInstance()->CubeSet(row, col, movetag + 5, gameObject()); }

void WallMove::wallDeath() {
  eng::GameObject* self = gameObject();
  eng::Scene* s = scene();
  if (!s || self->isDestroyed()) return;
  eng::GameObject* effect = pieces::SpawnDeathEffect(*s, "animation/wall_death", self->parent(), self->position());
  SlidingCal::GetInstance()->Delcube(row, col);
  if (effect) s->Destroy(effect, 0.5f);
  s->Destroy(self);
}

void WallMove::OnTriggerEnter(eng::GameObject* other) {
  if (!other || !GameData::GetInstance()->gamestart) return;
  if (other->name.find("cube") == std::string::npos || gameObject()->tag != "MoveWall") return;
  CubeClick* cube = other->GetComponent<CubeClick>();
  if (!cube || cube->isdelcube) return;
  // Marked before the death, so further contacts with the same cube return early.
  cube->isdelcube = true;
  // Taken before cubeDeath, which destroys the cube and, with the last one, its group.
  eng::GameObject* victimGroup = other->parent();
  cube->cubeDeath(1);
  eng::GameObject* p = gameObject()->parent();
  // The group is only queued here; the mover has it regrouped when the slide is over.
  if (WallGroupMove* mover = p ? p->GetComponent<WallGroupMove>() : nullptr) mover->reshgroup.push_back(victimGroup);
}

// A new arrow reference in this class needs its own line here, or it keeps its old target.
void WallMove::RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) {
  leftarrow = map(leftarrow);
  uparrow = map(uparrow);
  rightarrow = map(rightarrow);
  downarrow = map(downarrow);
}
