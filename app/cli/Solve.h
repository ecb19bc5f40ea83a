// `arrowcubes solve`: the shortest line of taps that wins a level, searched on
// a fast model of the rules and then proven through the real game headless;
// for level designers and the proof that shipped levels can be won.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli/Options.h"
#include "levels/LevelSearch.h"

namespace cli {

struct SolveResult {
  std::optional<std::vector<Tap>> taps;  // none: no win found within the limits
  int statesSeen = 0;                    // boards the search continued
  bool complete = false;                 // the search saw every board: no taps means no win exists
  model::Verdict verdict = model::Verdict::kUndecided;
  model::Limit limit = model::Limit::kNone;  // what stopped a search that did not decide
  int shortest = 0;  // taps of the win found, also when more than the taps allowed
  long held = 0;     // boards held at the end
  size_t bytes = 0;  // memory the search held
};

// Breadth first over the model's boards at rest (mode 1 arrow, 2 light). Throws
// eng::Error when the level text is malformed; `source` names it.
SolveResult SolveLevel(const std::string& levelText, int maxTaps, const model::SearchLimits& limits, int mode = 1,
                       const std::string& source = "level");
SolveResult SolveLevel(const std::string& levelText, int maxTaps, int maxStates, int mode = 1,
                       const std::string& source = "level");

// The real game, headless, after a line of taps played each when the board rests.
struct GameOutcome {
  bool built = false;  // the level built and play opened
  bool won = false;
  bool lost = false;
  bool rested = true;  // every tap found the board at rest
  bool wonBeforeLastTap = false;  // the taps but the last one already won
  std::string codes;   // the board's cell codes at rest, one letter each ('a' + code)
  std::vector<std::vector<int>> groups;  // arrow mode: each group's members (row * 100 + col) in order
};
GameOutcome PlayGame(const std::string& levelText, const std::vector<Tap>& taps, int mode = 1);

// Plays the taps (each when the board rests) and tells whether the level was won.
bool PlayWins(const std::string& levelText, const std::vector<Tap>& taps, int mode = 1);

// The one line of a search that stopped at a limit: "not decided: gave up
// after N boards, M MB, at the memory limit (--max-memory 384 MB)".
std::string GaveUpText(model::Limit limit, long boards, size_t bytes, const model::SearchLimits& limits);

std::string LineText(const std::vector<Tap>& taps);
std::vector<Tap> ParseLine(const std::string& line);

int RunSolve(int argc, char** argv);

}  // namespace cli
