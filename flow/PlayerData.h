// Saved progress: the highest unlocked level of each mode, in the key-value
// store under "levelInfo" (mode 1) and "levelInfo" + mode. No caching.
#pragma once

#include <functional>
#include <string>

class PlayerData {
 public:
  static PlayerData* instance;
  static PlayerData* GetInstance();

  // At least 1 unless a negative number was stored.
  int GetLevelInfo(int modenum) const;
  // Stores what it is given, also a lower value.
  void SetLevelInfo(int value, int modenum);
  // Reads the mode's progress (as GetLevelInfo does) and stores what `next`
  // makes of it, both under the store's lock, so that another copy of the game
  // cannot write in between. Returns the progress `next` was given. Nothing is
  // written when `next` returns it unchanged.
  int UpdateLevelInfo(int modenum, const std::function<int(int best)>& next);

  static std::string KeyFor(int modenum) { return "levelInfo" + std::to_string(modenum); }
};
