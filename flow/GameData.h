// The game state of the running program: current level and mode, and the two
// flags that gate taps and rebuilds. Lives in memory only.
#pragma once

class GameData {
 public:
  static GameData* instance;
  static GameData* GetInstance();

  bool hasguidehand = false;
  bool gamesuspend = false;  // a menu panel covers the board
  bool gamestart = true;     // the level may be played and rebuilt
  int nowchooselevel = 0;    // 0: nothing chosen or reached since launch
  int nowgamemode = 1;

  bool GetGuidehand() const { return hasguidehand; }
  void SetGuidehand(bool on_off) { hasguidehand = on_off; }
  bool getGameSuspend() const { return gamesuspend; }
  void setGameSuspend(bool on_off) { gamesuspend = on_off; }
  bool getGameStart() const { return gamestart; }
  void setGameStart(bool on_off) { gamestart = on_off; }
  void SetNowChooselevel(int value) { nowchooselevel = value; }
  // The level to build and play: the chosen one, else the mode's saved progress.
  int GetNowChooselevel() const;
  void SetGameMode(int value) { nowgamemode = value; }
  int GetGameMode() const { return nowgamemode; }

  // Back to the values of a fresh launch (tests and a new play scene).
  void Reset() { *this = GameData(); }
};
