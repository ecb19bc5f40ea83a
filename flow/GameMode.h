// The mode panel: its two controls open the chooser on a mode's chapters.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

class GameMode : public eng::ComponentT<GameMode> {
 public:
  eng::ObjRef levelchooseinter;  // the chooser panel, with its ChooseLevel

  void ComdeChoose(int gamemode);
  void ComeGamemode() {}
};
