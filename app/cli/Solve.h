// `arrowcubes solve`: searches for taps that win a level, by playing the real
// game headless; for level designers and the proof that shipped levels can be won.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli/Options.h"

namespace cli {

struct SolveResult {
  std::optional<std::vector<Tap>> taps;  // none: no win found within the limits
  int statesSeen = 0;
};

// Breadth first over the boards reached at rest, each tap replayed from the start.
SolveResult SolveLevel(const std::string& levelText, int maxTaps, int maxStates);

// Plays the taps (each when the board rests) and tells whether the level was won.
bool PlayWins(const std::string& levelText, const std::vector<Tap>& taps);

int RunSolve(int argc, char** argv);

}  // namespace cli
