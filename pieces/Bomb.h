// A bomb: goes off when tapped, touched, or reached by another blast.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

class Bomb : public eng::ComponentT<Bomb> {
 public:
  int row = 0;
  int col = 0;
  eng::ObjRef sound;

  void SetSize(int i, int j) {
    row = i;
    col = j;
  }
  void DelayBlast(float timer) { Invoke("Blast", timer); }
  void Blast();

  // The tap: acts when the press is on this piece (its own ray cast says so).
  void OnPointerDown() override;
  void OnTriggerEnter(eng::GameObject* other) override;
  const InvokeTable& Invocables() const override;
};
