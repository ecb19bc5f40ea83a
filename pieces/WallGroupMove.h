// The wall group object: the moving walls of a move travel as its children.
#pragma once

#include <vector>

#include "board/RuleTimes.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class WallGroupMove : public eng::ComponentT<WallGroupMove> {
 public:
  bool ismove = false;
  eng::Vec3 moveend{};
  float movetime = 0;
  float movespeed = ruletimes::kSlideSpeed;
  eng::Vec3 movedirection{};
  std::vector<eng::ObjRef> reshgroup;

  void SetMove(float distance, eng::Vec3 movedir);
  void DelMoveWall();
  std::vector<eng::GameObject*> GetCld() const;
  void ReshCubeGroup();

  void Update(float dt) override;
  const InvokeTable& Invocables() const override;
};
