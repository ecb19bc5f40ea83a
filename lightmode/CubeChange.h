// The light-mode cube: its camp and cell, its look by camp, the tap on it, and
// its removal (a click and a tumbling fall, then the object goes).
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

class CubeChange : public eng::ComponentT<CubeChange> {
 public:
  eng::ObjRef cube;  // the object whose mesh renderer shows the camp
  int cubetype = 0;
  int cuberow = 0;
  int cubecol = 0;

  void ChangeCamp(int cbtype);
  void SetCoordinate(int row, int col) {
    cuberow = row;
    cubecol = col;
  }
  void Death();
  eng::Routine DeathAction();
  // A tap on a dark cube: it cannot go, and says so with a shake and a knock.
  void Refuse();
  eng::Routine Shake();
  // The removal has begun: the cell is empty in the rules, the cube falls.
  bool isRemoving() const { return removing_; }

  // The tap on a camp cube is its release over it.
  void OnPointerUp() override;
  void RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) override { cube = map(cube); }

 private:
  void ChangeMat();
  bool removing_ = false;
  bool shaking_ = false;
};
