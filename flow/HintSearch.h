// Works out, from a board at rest, whether a win is left and which tap to make
// next, a slice at a time so that the caller decides when it runs (a worker
// thread, or a few milliseconds of each frame where there are no threads).
// Breadth first for a shortest line while that stays within its budget; past
// it, depth first for any win, so that the tap given never leads into a dead
// end. The budgets count boards, not time: the same board gives the same
// answer in every build and however it is sliced.
#pragma once

#include <memory>
#include <vector>

#include "levels/ArrowModel.h"
#include "levels/LightModel.h"

class HintSearch {
 public:
  enum class Verdict { Unknown, Line, None };
  struct Answer {
    Verdict verdict = Verdict::Unknown;
    int row = -1, col = -1;  // the next tap, when verdict is Line
    // Taps of a shortest winning line from here; 0 when the search could not
    // afford to find one (the tap then only keeps a win in reach).
    int shortest = 0;
    std::vector<std::pair<int, int>> line;  // the whole line found, first tap first
  };
  struct Budget {
    long shortestBoards = 40000;  // boards continued breadth first
    long storedBoards = 60000;    // boards held for the next layer at once
    long anyBoards = 400000;      // boards continued depth first after that
  };

  HintSearch(const model::ArrowBoard& start, Budget budget);
  HintSearch(const model::LightBoard& start, Budget budget);
  ~HintSearch();
  HintSearch(const HintSearch&) = delete;
  HintSearch& operator=(const HintSearch&) = delete;

  // Continues for up to `boards` boards; true once the answer is final.
  bool Advance(long boards);
  bool done() const;
  const Answer& answer() const;
  long boardsSeen() const;

  // Advance until done.
  Answer Run() {
    while (!Advance(1 << 20)) {
    }
    return answer();
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
