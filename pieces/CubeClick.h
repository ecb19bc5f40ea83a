// The arrow cube: detects a tap on its own cube, hands the slide to its group,
// bumps when another group's cube knocks it, dies on touching a wall.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

class CubeGrounp;

class CubeClick : public eng::ComponentT<CubeClick> {
 public:
  int row = 0;
  int col = 0;
  eng::ObjRef sound;  // template copied when the cube dies with sound on
  bool isdelcube = false;

  void SetSize(int i, int j) {
    row = i;
    col = j;
  }
  void SetMove(float distance, int movetype);
  void cubeDeath(int reshtype);
  eng::GameObject* CreateDeathEffect(eng::GameObject* p);

  // The tap: acts when the press is on this piece (its own ray cast says so).
  void OnPointerDown() override;
  void OnTriggerEnter(eng::GameObject* other) override;

  CubeGrounp* group() const;
};
