// The light-mode level builder, on the "Map" object beside the arrow-mode one.
#pragma once

#include "engine/Component.h"

class MapGame2 : public eng::ComponentT<MapGame2> {
 public:
  void initGrounds();
};
