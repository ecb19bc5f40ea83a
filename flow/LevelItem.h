// One level of the chooser's level page. Its object name is its place on the
// page, 1 to 10.
#pragma once

#include "engine/Component.h"

class LevelItem : public eng::ComponentT<LevelItem> {
 public:
  // Binds the item's button to CheckThis.
  void Awake() override;
  void CheckThis();
};
