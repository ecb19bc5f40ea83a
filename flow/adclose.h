// Removes the scene object it sits on, with its children, when Close is called.
#pragma once

#include "engine/Component.h"

class adclose : public eng::ComponentT<adclose> {
 public:
  void Close();
};
