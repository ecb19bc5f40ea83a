// Random candidate levels in the shipped format, for the level tools and the
// daily level. Every random number comes from the engine's own generator, so a
// seed makes the same level in every build.
#pragma once

#include <string>
#include <vector>

#include "engine/Random.h"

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

// The shipped format of a grid of cell texts.
std::string LevelText(int level, const std::vector<std::vector<std::string>>& cells);

}  // namespace model
