// The chooser panel: a chapter page and a level page of one mode. It shows
// which chapters and levels the saved progress opens, starts the chosen level
// through the game controller, and asks for the rewarded video that opens the
// first chapter the player has not reached.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

class GameManage;

class ChooseLevel : public eng::ComponentT<ChooseLevel> {
 public:
  eng::ObjRef chaptername;
  eng::ObjRef levelinterface;
  eng::ObjRef levellist;
  eng::ObjRef levelitem;
  eng::ObjRef chapterinterface;
  eng::ObjRef chapterlist;
  eng::ObjRef chapteritem;
  int chapternum = 0;
  int chapterlevelnum = 0;
  int chaptermaxnum = 30;
  int nowgamemode = 1;
  eng::Ref<GameManage> gmsp;
  int nownum = 0;
  eng::ObjRef nowgo;

  void StartChange(int gamemode);
  void SetChapter();
  void ChooseChapter(int num);
  void SetList();
  void ReturnChapter();
  void ItemChoose(int num);
  void UnLockMaxLev(int num, eng::GameObject* go);
  void AdMessage();
  void CloseChoose();

  // The shipped file of a level of a mode, and whether it can be read.
  static bool LevelFileExists(int mode, int level);
  // A level can be built: its file exists, or the builder has a level text of its own.
  static bool CanBuild(GameManage* game, int mode, int level);
};
