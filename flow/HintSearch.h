// Works out, from a board at rest, whether a win is left and which tap to make
// next, a slice at a time so that the caller decides when it runs (a worker
// thread, or a few milliseconds of each frame where there are no threads).
//
// An arrow board is searched room by room (parts walled apart never meet, so
// their taps commute). In each room, depth first for any win, which answers
// at once whether one is left and gives a tap that keeps it; then breadth
// first for a shortest line while that stays within its budget. The hint is a
// tap of a room whose shortest line is known, so that following the hints
// takes exactly the fewest taps wherever every room's search finished. The
// budgets count boards, not time: the same board gives the same answer in
// every build, however it is sliced. The searches themselves are the levels'.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/ArrowModel.h"
#include "levels/LightModel.h"

class HintSearch {
 public:
  enum class Verdict { Unknown, Line, None };
  struct Answer {
    Verdict verdict = Verdict::Unknown;
    int row = -1, col = -1;  // the next tap; set with a Line, and may be with Unknown
    // Taps of a shortest winning line from here; 0 when the search could not
    // afford to find one (the tap then only keeps a win in reach).
    int shortest = 0;
    std::vector<std::pair<int, int>> line;  // a winning line of one room, first tap first
  };
  struct Budget {
    long anyBoards = 200000;      // boards held depth first, a room
    long shortestBoards = 40000;  // boards held breadth first, a room
  };
  // Answers already known for a room's board, by its Key().
  using Lookup = std::function<std::optional<Answer>(const std::string& key)>;

  HintSearch(std::vector<model::ArrowBoard> rooms, Budget budget, Lookup lookup = {});
  HintSearch(const model::LightBoard& start, Budget budget, Lookup lookup = {});
  ~HintSearch();
  HintSearch(const HintSearch&) = delete;
  HintSearch& operator=(const HintSearch&) = delete;

  // Continues for up to `boards` boards; true once the answer is final.
  bool Advance(long boards);
  // Continues for about `slice` of time, looking at the clock every few
  // dozen boards; true once the answer is final.
  bool AdvanceFor(std::chrono::microseconds slice);
  bool done() const;
  // The whole board's answer, once done.
  const Answer& answer() const;
  // Each room's answer and its board's key, once done: worth keeping.
  std::vector<std::pair<std::string, Answer>> roomAnswers() const;
  long boardsSeen() const;

  Answer Run() {
    while (!Advance(1 << 20)) {
    }
    return answer();
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
