// A cube group: moves its cubes as one body (the slide at 10 cells a second,
// the bump routine) and asks the board to split it after wall deaths.
#pragma once

#include "board/RuleTimes.h"
#include "engine/Component.h"
#include "engine/Drawn.h"
#include "engine/Math.h"
#include "engine/Routine.h"

class CubeGrounp : public eng::ComponentT<CubeGrounp> {
 public:
  // The group's look follows these (long while it slides, squashed while pushed).
  eng::Drawn<bool, eng::DrawnOf::kPiece> istrigger = false;
  eng::Drawn<bool, eng::DrawnOf::kPiece> ismove = false;
  eng::Vec3 moveend{};
  float movetime = 0;
  float movespeed = ruletimes::kSlideSpeed;
  int reshnum = 0;
  bool isfirstmove = true;
  eng::Drawn<eng::Vec3, eng::DrawnOf::kPiece> movedirection;

  void ReSetMove(float distance, float col, float row);
  void ClickMove(int movetype);  // starts the bump routine
  void StartMove(int movetype) { ClickMove(movetype); }
  void RefreshCubeGroup(int vs);
  void SetDir();
  bool GetIsmove() const { return ismove; }

  void Update(float dt) override;

 private:
  eng::Routine ClickMoveRoutine(int movetype);
};
