// Removes its object 2 seconds after it starts (effect objects).
#pragma once

#include "engine/Component.h"

class DestoryEffect : public eng::ComponentT<DestoryEffect> {
 public:
  void Start() override;
};
