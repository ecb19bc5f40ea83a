/*
 * Moves a list along one axis between limits worked out from this object's child count. Enabling
 * sets a delayed Resh, which computes the limits and puts the list at its starting end; Update and
 * Scroll then move it within them.
 */
#include "services/Drag.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "services/ClickIsOverUI.h"

void Drag::OnEnable() { Invoke("Resh", 0.1f); }

void Drag::LimitSet() {
  const float n = static_cast<float>(gameObject()->childCount());
  if (n == 0) eng::Log::Write("Drag: \"" + gameObject()->name + "\" has no items; the list keeps the limits of one");
  if (onetime == 0) {
    // One range step per zero items has no meaning: the list stays put.
    eng::Log::Write("Drag: onetime is 0 on \"" + gameObject()->name + "\"; the list does not move");
    max = min = istransverse ? startmax : startmin;
    return;
  }
  // Counts the range steps beyond the first onetime items' worth, never below 0. With onetime 2, 5
  // items give 6 / 2 - 1 = 2; in a vertical list with onenum 400 and both starts -400, max becomes
  // 400 and min stays -400.
  const float k = std::max(0.0f, (onetime + n - 1) / onetime - 1);
  if (istransverse) {
    max = startmax;
    min = std::min(max, startmin - onenum * k);
  } else {
    min = startmin;
    max = std::max(startmax + onenum * k, min);
  }
}

void Drag::Resh() {
  LimitSet();
  if (!movelist) {
    eng::Log::Write("Drag: no list to move on \"" + gameObject()->name + "\"");
    return;
  }
  eng::Vec3 p = movelist->localPosition();
  if (istransverse)
    p.x = max;
  else
    p.y = min;
  movelist->SetLocalPosition(p);
}

void Drag::Update(float) {
  eng::Scene* sc = scene();
  if (!sc) return;
  const eng::Input& in = sc->input();
  if (in.GetPointerDown()) {
    eng::GameObject* hit = ClickIsOverUI::GetInstance()->IsPointerOverUIObject(in.pointerPosition());
    if (hit && ((clickcueb1 && hit->name == clickcueb1->name) || (clickcueb2 && hit->tag == clickcueb2->tag))) {
      startvec = in.pointerPosition();
      isdrag = true;
    }
  }
  if (in.GetPointer() && isdrag && movelist) {
    endvec = in.pointerPosition();
    const float d = istransverse ? endvec.x - startvec.x : endvec.y - startvec.y;
    // startvec moves up only after a step, so small movements add up: 15 pixels do nothing, 10
    // more make 25, and the list moves by 50.
    if (std::fabs(d) > 20) {
      eng::Vec3 p = movelist->localPosition();
      float v = (istransverse ? p.x : p.y) + 2 * d;
      if (v > max) v = max;
      if (v < min) v = min;
      (istransverse ? p.x : p.y) = v;
      movelist->SetLocalPosition(p);
      startvec = endvec;
      // A press that became a drag is no tap on the item under it.
      for (eng::GameObject* o = movelist.get(); o; o = o->parent())
        if (auto* canvas = o->GetComponent<eng::Canvas>()) canvas->CancelPress();
    }
  }
  if (in.GetPointerUp()) isdrag = false;
}

void Drag::Scroll(float units) {
  if (!movelist) return;
  eng::Vec3 p = movelist->localPosition();
  float& v = istransverse ? p.x : p.y;
  // std::clamp needs its lower bound first, hence the sorting of two fields that anyone can set.
  v = std::clamp(v + units, std::min(min, max), std::max(min, max));
  movelist->SetLocalPosition(p);
}

const eng::Component::InvokeTable& Drag::Invocables() const {
  static const InvokeTable t = {{"Resh", Method<Drag, &Drag::Resh>}};
  return t;
}

void Drag::RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) {
  movelist = map(movelist);
  clickcueb1 = map(clickcueb1);
  clickcueb2 = map(clickcueb2);
}
