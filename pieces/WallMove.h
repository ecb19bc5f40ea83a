// A wall of the board (fixed or moving): its cell and direction, tap detection,
// the start of a wall move, killing cubes while it moves, its death in a blast.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class WallMove : public eng::ComponentT<WallMove> {
 public:
  int movetag = 0;
  eng::ObjRef leftarrow, uparrow, rightarrow, downarrow;
  int row = 0;
  int col = 0;
  eng::Vec3 movedirection{};

  void SetMoveTag(int num);
  void SetSize(int i, int j) {
    row = i;
    col = j;
  }
  void SetMove(float distance);
  void MoveEndReplace();
  void wallDeath();

  // The tap: acts when the press is on this piece (its own ray cast says so).
  void OnPointerDown() override;
  void OnTriggerEnter(eng::GameObject* other) override;
  void RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) override;
};
