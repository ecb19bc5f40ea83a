#include "pieces/WallGroupMove.h"

#include <cmath>

#include "board/SlidingCal.h"
#include "engine/Scene.h"
#include "pieces/WallMove.h"

void WallGroupMove::SetMove(float distance, eng::Vec3 movedir) {
  if (ismove) return;  // every wall of the block calls it; the first one counts
  movedirection = movedir;
  ismove = true;
  movetime = distance / movespeed;
  const eng::Vec3 at = gameObject()->position();
  moveend = eng::Vec3{std::trunc(at.x), std::trunc(at.y), std::trunc(at.z)} + movedir * distance;
}

void WallGroupMove::Update(float dt) {
  if (!ismove) return;
  movetime -= dt;
  if (movetime > 0) {
    gameObject()->Translate(movedirection * (dt * movespeed));
    return;
  }
  // The walls stand a little past their cells, into whatever stopped them, so
  // that a bomb there is touched.
  gameObject()->SetPosition(moveend + movedirection * 0.05f);
  SlidingCal::GetInstance()->isplayaction = false;
  ReshCubeGroup();
  for (eng::GameObject* wall : GetCld()) {
    wall->tag = "Wall";
    if (auto* w = wall->GetComponent<WallMove>()) w->MoveEndReplace();
  }
  Invoke("DelMoveWall", ruletimes::kWallCleanUp);
  ismove = false;
}

void WallGroupMove::DelMoveWall() {
  eng::GameObject* self = gameObject();
  self->SetPosition(moveend);
  for (eng::GameObject* wall : GetCld()) wall->SetParent(self->parent(), true);
  self->SetLocalPosition({0, 0, 0});
}

std::vector<eng::GameObject*> WallGroupMove::GetCld() const { return gameObject()->children(); }

void WallGroupMove::ReshCubeGroup() {
  // A group that has gone since reads as none and is passed over.
  for (const eng::ObjRef& g : reshgroup) SlidingCal::GetInstance()->ResetSetCubeGroup(g);
}

const eng::Component::InvokeTable& WallGroupMove::Invocables() const {
  static const InvokeTable t = {{"DelMoveWall", Method<WallGroupMove, &WallGroupMove::DelMoveWall>}};
  return t;
}
