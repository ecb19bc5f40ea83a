// Drags a list of interface items along one axis between two limits that
// follow from the number of items. A drag starts only on a press over an
// object named like `clickcueb1` or tagged like `clickcueb2`; the list then
// moves by twice the pointer's movement, in steps of more than 20 pixels.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"

class Drag : public eng::ComponentT<Drag> {
 public:
  eng::ObjRef movelist;
  eng::ObjRef clickcueb1;
  eng::ObjRef clickcueb2;
  float onenum = -400;
  float onetime = 2;
  float startmin = -400;
  float startmax = -400;
  bool istransverse = false;
  bool isdrag = false;
  eng::Vec2 startvec{0, 0};
  eng::Vec2 endvec{0, 0};
  float max = -400;
  float min = -400;

  // A mouse wheel's turn: the list moves by `units` along its axis, within its limits.
  void Scroll(float units);

  void OnEnable() override;
  void Update(float dt) override;
  const InvokeTable& Invocables() const override;
  void RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) override;

 private:
  void LimitSet();
  void Resh();
};
