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
  // Shown beside the level label when the level on the board is not the saved progress.
  eng::ObjRef boardLevelText;
  // The loss panel's line that says why.
  eng::ObjRef gameOverReason;
  // The arrow mode's floor beyond the rim; light mode has a backdrop of its own.
  eng::ObjRef backdrop;

  // How often the board reported a win or a loss and the result panel came up,
  // for the command line's play report.
  int winCalls = 0;
  int overCalls = 0;
  int nextLevelShown = 0;
  // Builds asked of a builder so far: a light-mode level opens for play within
  // its build, so a watcher tells one opening from the next by this.
  int levelsBuilt = 0;
  // The advertising service started by StartAds() rather than at the level's
  // build (the page, whose first frame must not wait for it).
  bool adsLater = false;

  void Start() override;
  // Starts the service held back by adsLater (once).
  void StartAds();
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
  // Frames the light-mode board after its build.
  void FrameLightBoard();

  const InvokeTable& Invocables() const override;
};
