// `arrowcubes generate`: random candidate levels for a mode, a board size and
// the mechanics asked for; keeps those that the solver wins, the game proves,
// whose measured difficulty lies in the range asked for, and that differ from
// each other up to mirroring. Seeded: the same options give the same levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/LevelDesign.h"

namespace cli {

struct GenerateOptions {
  int mode = 1;
  ArrowRecipe arrow;
  LightRecipe light;
  int minPar = 1, maxPar = 1000;
  int minExtra = -1000;  // par less the groups at the start (light mode: the cubes)
  int minRandomPct = 0, maxRandomPct = 100;
  int playouts = 200;
  long maxStates = 200000;  // boards each level's search may hold
  size_t maxBytes = size_t{384} << 20;  // memory each level's search may hold
  double maxSeconds = 0;  // wall clock of each level's search; 0: none
  uint64_t seed = 1;
  int count = 1;
  int tries = 2000;
  // What the shortest line must make happen: "knock" (a cube knocked into a
  // wall), "crush" (a cube run over by a moving wall), "chain" (a bomb set off
  // by another).
  std::vector<std::string> uses;
  int firstLevel = 1;  // the number in the header line of the first level written
  // The look-ahead player's chance, in percent (see model::MeasureArrowPlayers).
  int minLookAheadPct = 0, maxLookAheadPct = 100;
  bool noFreeRoom = false;  // no room that every order of taps wins
  int maxRoomsApart = 1000;  // rooms that can never meet, as the search cuts them
  long maxBoards = 2000000;  // boards of a room's graph for the player models
  // Every walled room shares a puzzle with another, and each such puzzle needs
  // its joint: played apart, its rooms are not won, or in another number of taps.
  bool jointNeeded = false;
};

// The limits of one level's search.
model::SearchLimits SearchLimitsOf(const GenerateOptions& o);

struct GeneratedLevel {
  std::string text;
  LevelMeasure measure;
  model::LevelPlayers players;  // worked out when a constraint needs them
  model::RoomJoints joints;     // likewise
};

// Levels whose canonical board (CanonicalBoard) is in `avoid` are passed over.
std::vector<GeneratedLevel> GenerateLevels(const GenerateOptions& o, const std::vector<std::string>& avoid = {});

int RunGenerate(int argc, char** argv);

}  // namespace cli
