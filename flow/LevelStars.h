// What a player has achieved on each level: the fewest taps of a win and the
// most stars, per mode and level, in the store under "best<mode>_<level>" and
// "stars<mode>_<level>"; and each level's par, the fewest taps that win it.
#pragma once

#include <string>

class LevelStars {
 public:
  struct Best {
    int taps = 0;  // 0: not won yet
    int stars = 0;
  };

  // Arrow mode: 3 at par or fewer taps, 2 within par + max(2, ceil(par / 4)),
  // 1 beyond; at most 2 after a hint. Light mode, where every win takes one tap
  // a cube: 3 without undo or hint, 2 with either. An unknown par (0) gives 1.
  static int ForWin(int mode, int taps, int par, bool hinted, bool undone);

  static Best Read(int mode, int level);
  // Keeps the fewer taps and the more stars of this win and the kept ones, in
  // one change of the store (another copy of the game may have written since).
  static Best RecordWin(int mode, int level, int taps, int stars);
  // Stars won in levels first..last.
  static int Sum(int mode, int first, int last);

  // The length of the level's shipped winning line, read from the level data
  // ("maps/solutions.txt", "maps2/solutions.txt"); 0 when it has none.
  static int Par(int mode, int level);

  static std::string BestKey(int mode, int level) {
    return "best" + std::to_string(mode) + "_" + std::to_string(level);
  }
  static std::string StarsKey(int mode, int level) {
    return "stars" + std::to_string(mode) + "_" + std::to_string(level);
  }
};
