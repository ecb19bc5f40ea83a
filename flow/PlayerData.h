// Saved progress: the highest unlocked level of each mode, in the key-value
// store under "levelInfo" (mode 1) and "levelInfo" + mode. No caching.
#pragma once

#include <string>

class PlayerData {
 public:
  static PlayerData* instance;
  static PlayerData* GetInstance();

  // At least 1 unless a negative number was stored.
  int GetLevelInfo(int modenum) const;
  // Stores what it is given, also a lower value.
  void SetLevelInfo(int value, int modenum);

  static std::string KeyFor(int modenum) { return "levelInfo" + std::to_string(modenum); }
};
