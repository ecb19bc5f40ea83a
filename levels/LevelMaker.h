// Random candidate levels in the shipped format, for the level tools and the
// daily level. Every random number comes from the engine's own generator, so a
// seed makes the same level in every build.
#pragma once

#include <string>
#include <vector>

#include "engine/Random.h"
#include "levels/ArrowModel.h"

namespace model {

struct ArrowRecipe {
  int rows = 7, cols = 7;
  int groups = 6;       // arrow groups
  int maxGroupSize = 3;
  int walls = 0;        // fixed walls
  int movingWalls = 0;  // blocks of moving walls
  int bombs = 0;
  int facing = 0;       // pairs of groups set face to face on one line, to make traps
  // Rooms walled apart, down and across: the counts above are per room.
  int roomRows = 1, roomCols = 1;
  // With rooms: each room, alone, is won with at least this many taps more
  // than it has groups (0: rooms are filled at random).
  int roomMinExtra = 0;
  // Rooms that meet: openings in each wall between rooms, and bombs set
  // beside those walls (per room), whose blast opens them.
  int gaps = 0;
  int wallBombs = 0;
  // Openings each in one random stretch of wall between two rooms: each joins
  // just those two.
  int crossGaps = 0;
  // Rooms joined two by two (along the rows of rooms, or down the columns), so
  // that each pair is one puzzle and the pairs stay apart: openings in the wall
  // each pair shares, bombs beside it, and pieces set in line with an opening,
  // pointing through it (a moving wall or a cube), per pair.
  bool pairs = false;
  int pairGaps = 0;
  int pairBombs = 0;
  int aimed = 0;
  // Each pair filled again until it is won and needs its joint (MeasureJoints).
  bool pairNeeded = false;
  long pairStates = 100000;  // boards each search of a pair may hold
};
struct LightRecipe {
  int rows = 4, cols = 4;
  int cubes = 10;
  int dark = 0;   // of the cubes, how many start dark (camp 1)
  int camp3 = 0;  // and of camps 3, 4 and 5
  int camp4 = 0;
  int camp5 = 0;
};

// A random candidate, labelled as level `level`.
std::string MakeArrowCandidate(const ArrowRecipe& r, eng::Random& rng, int level);
std::string MakeLightCandidate(const LightRecipe& r, eng::Random& rng, int level);

// The rooms of a board as walled apart by whole lines of fixed walls (with
// openings in them at most), whether or not the openings or bombs join them:
// each as rows [r0, r0 + h) and columns [c0, c0 + w). A board without such
// lines is one room.
struct RoomRect {
  int r0 = 0, c0 = 0, h = 0, w = 0;
  bool Holds(int r, int c) const { return r >= r0 && c >= c0 && r < r0 + h && c < c0 + w; }
};
std::vector<RoomRect> WalledRooms(const ArrowGrid& grid);

// What joins the walled rooms of a board into one puzzle, and whether it
// matters. For each part of the board that the search cuts apart (rooms that
// meet through openings or a bomb beside their wall are one part) that holds
// pieces of two or more walled rooms: the shortest win of the part, and the
// same rooms played apart, the openings walled up and each room alone with the
// other rooms' pieces taken away. The joint is needed when the part is won and
// the rooms apart cannot all be won, or only in another number of taps.
struct JointPart {
  int rooms = 0;          // walled rooms with pieces in the part
  bool decided = false;   // every search finished
  int par = 0;            // the part's shortest win (0: none)
  bool apartWon = false;  // every room apart is won
  int apartPar = 0;       // their shortest wins added up
  bool freeApart = false; // some room apart is won by every order of taps
  bool needed() const { return decided && par > 0 && (!apartWon || apartPar != par); }
};
struct RoomJoints {
  int walledRooms = 1;
  std::vector<JointPart> parts;  // only the parts of two or more walled rooms
  int lone = 0;                  // walled rooms with pieces that share no part with another
  bool AllNeeded() const;
};
// With `stopAtFree`, stops at the first part with a room won by any order apart.
RoomJoints MeasureJoints(const ArrowGrid& grid, long maxStates, bool stopAtFree = false);

// The shipped format of a grid of cell texts.
std::string LevelText(int level, const std::vector<std::vector<std::string>>& cells);

}  // namespace model
