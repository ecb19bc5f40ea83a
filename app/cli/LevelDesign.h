// What the level tools share: measuring a level's difficulty, making random
// candidate levels, writing the shipped format, telling levels apart up to
// mirroring and turning.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/cli/Options.h"
#include "levels/LevelSearch.h"

namespace cli {

struct LevelMeasure {
  bool won = false;       // the search found a winning line
  bool complete = false;  // the search saw every board (with !won: no win exists)
  model::Limit limit = model::Limit::kNone;  // what stopped a search that did not decide
  int par = 0;            // taps of the shortest win
  std::vector<Tap> line;  // a shortest win
  long states = 0;        // boards the search continued
  int playouts = 0;
  int randomWins = 0;  // playouts of random taps that won
  int pieces = 0;      // what can be tapped at the start: groups, moving-wall blocks, bombs; light mode: cubes
  int groups = 0;      // arrow groups at the start; light mode: cubes
  // What the shortest line makes happen on the way (arrow mode).
  int knocks = 0, knockKills = 0, crushes = 0, blasts = 0, chained = 0;
  double randomShare() const { return playouts ? static_cast<double>(randomWins) / playouts : 0; }
};

// Solves the level and plays `playouts` random lines on the search model: each
// tap a random one of the pieces whose tap changes the board (light mode: a
// random cube that takes a tap), until won or nothing is left to change.
// Seeded, so the same level always measures the same. Throws eng::Error on a
// malformed level.
LevelMeasure MeasureLevel(const std::string& text, int mode, int playouts, uint64_t seed,
                          const model::SearchLimits& limits);
LevelMeasure MeasureLevel(const std::string& text, int mode, int playouts, uint64_t seed, long maxStates);

// One random playout as MeasureLevel plays them, with its line of taps.
struct RandomPlayout {
  std::vector<Tap> line;
  bool won = false;
};
RandomPlayout PlayRandomly(const std::string& text, int mode, uint64_t seed);

// Names of the mechanics on a board, from its codes: "groups", "walls",
// "moving walls", "bombs"; light mode: "lit", "dark", "camp 3", "camp 4", "camp 5".
std::string Mechanics(const std::string& text, int mode);
// Board size as "RxC".
std::string SizeText(const std::string& text, int mode);

// The same board up to mirroring and turning gives the same text.
std::string CanonicalBoard(const std::string& text, int mode);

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
};
struct LightRecipe {
  int rows = 4, cols = 4;
  int cubes = 10;
  int dark = 0;   // of the cubes, how many start dark (camp 1)
  int camp3 = 0;  // and of camps 3, 4 and 5
  int camp4 = 0;
  int camp5 = 0;
};

// A random candidate in the shipped format, labelled as level `level`.
std::string MakeArrowCandidate(const ArrowRecipe& r, std::mt19937_64& rng, int level);
std::string MakeLightCandidate(const LightRecipe& r, std::mt19937_64& rng, int level);

// The shipped format of a grid of cell texts.
std::string LevelText(int level, const std::vector<std::vector<std::string>>& cells);

}  // namespace cli
