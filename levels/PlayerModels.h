// How people fare on a level, worked out exactly over every board it can reach:
// the win chance of three players who tap at random among the taps they allow
// themselves, and the decisions of the shortest line that only show later.
//  - random: any tap that changes the board;
//  - look-ahead: looks k taps ahead and never taps into a board that is dead
//    within that horizon (every line of the remaining k - 1 taps gets stuck);
//  - never-strand: never taps into a board that leaves a cube locked for good
//    where it was not before (arrow mode: groups that stop each other face to
//    face with nothing that could blast, crush or knock them; light mode: a
//    dark cube with no neighbour left to turn it).
// Rooms that can never meet are worked out apart; a level's chance is the
// product of its rooms'.
#pragma once

#include <utility>
#include <vector>

#include "levels/ArrowModel.h"
#include "levels/LightModel.h"

namespace model {

constexpr int kLookAheadTaps = 3;

struct PlayerChances {
  bool complete = true;  // every board was seen within the limit; else the figures mean nothing
  long boards = 0;       // boards in the graph
  double random = 1, lookAhead = 1, neverStrand = 1;
  int par = 0;
  std::vector<std::pair<int, int>> line;  // a shortest win, as the cells tapped (row, column)
  // Boards on the shortest line where some tap loses and the loss shows only
  // two or more taps later (the board it makes is not dead within one tap).
  int lateDecisions = 0;
  // 1 / chance - 1: the restarts a player of the model needs on average.
  static double Restarts(double chance) { return chance > 0 ? 1 / chance - 1 : -1; }
};

struct LevelPlayers {
  PlayerChances level;
  std::vector<PlayerChances> rooms;  // arrow mode: each room with pieces; light mode: the board
};

LevelPlayers MeasureArrowPlayers(const ArrowGrid& grid, long maxBoards, int lookAhead = kLookAheadTaps);
LevelPlayers MeasureLightPlayers(const LightGrid& grid, long maxBoards, int lookAhead = kLookAheadTaps);

// The cubes that can never move again, as the never-strand player sees them.
int LockedCubes(const ArrowBoard& b);
int LockedCubes(const LightBoard& b);

}  // namespace model
