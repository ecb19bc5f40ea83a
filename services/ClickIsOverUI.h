// Which user-interface object lies under a screen point, in the scene being run.
#pragma once

#include <cstdint>

#include "engine/Input.h"

namespace eng {
class GameObject;
}

class ClickIsOverUI {
 public:
  static ClickIsOverUI* Instance;
  static ClickIsOverUI* GetInstance();

  // The one pointer (number 0) is over an element that takes hits.
  bool IsPointerOverUIObject(int32_t fingerID);
  // The front-most element that takes hits at the point; null when none.
  eng::GameObject* IsPointerOverUIObject(eng::Vec2 screenPosition);
  // The same, among the elements of one canvas's tree only.
  eng::GameObject* IsPointerOverUIObject(eng::GameObject* canvas, eng::Vec2 screenPosition);

 private:
  ClickIsOverUI() = default;
};
