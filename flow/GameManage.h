// The game controller of the play scene: builds the level of the current mode,
// clears the board before a rebuild, shows the result panels and moves the
// player on after a win.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class GameManage : public eng::ComponentT<GameManage> {
 public:
  int startLevel = 1;
  bool OPEN_TEST = false;
  eng::ObjRef map, canvas, levelText, playBtn, nextNode, returnbtn, nextbtn, gameOver, chooselevel, cam;

  void Start() override;
  void initUI();
  void initMap();
  void cleanMap();
  void replayListener() { initMap(); }
  void GameWin();
  void ShowNextLevel();
  void showNextNode();
  void GameOver();
  void debugchoose();
  static eng::Vec3 getDeathPos(eng::GameObject* s, eng::GameObject* g);

  const InvokeTable& Invocables() const override;
};
