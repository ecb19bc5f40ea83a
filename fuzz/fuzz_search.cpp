// The search models' readers and searches with random level text, read as
// either mode. Beyond not crashing: a board kept as bytes comes back the same,
// a line the search calls a win wins on the model, and a proof of no win is
// never given by a search that stopped at a limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Error.h"
#include "levels/ArrowModel.h"
#include "levels/LevelSearch.h"
#include "levels/LightModel.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "search: %s\n", what);
  std::abort();
}

template <class Board, class Result>
void CheckResult(const Board& start, const Result& r) {
  Check(r.won == (r.verdict == model::Verdict::kWon), "won and the verdict differ");
  Check(r.complete == (r.verdict != model::Verdict::kUndecided), "complete and the verdict differ");
  Check(r.verdict == model::Verdict::kUndecided ? r.limit != model::Limit::kNone : r.limit == model::Limit::kNone,
        "a limit named for a decided search, or none for an undecided one");
  if (!r.won) return;
  Board b = start;
  for (const auto& m : r.line) b.Play(m);
  Check(b.won(), "the line found does not win on the model");
}

template <class Board>
void CheckBytes(const Board& b) {
  std::vector<uint8_t> bytes, again;
  const size_t key = b.Encode(bytes);
  Board back = b;
  back.Decode(bytes.data(), bytes.size());
  Check(back.Encode(again) == key && again == bytes, "a board kept as bytes comes back changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  model::SearchLimits limits;
  limits.maxStates = 400;
  limits.maxBytes = size_t{64} << 20;
  try {
    const model::ArrowGrid grid = model::ParseArrowLevel(text, "fuzz");
    const model::ArrowBoard board(grid);
    CheckBytes(board);
    CheckResult(board, model::SolveArrow(grid, limits));
    model::ArrowBoard played = board;
    for (const model::ArrowMove& m : board.Moves()) {
      played.Play(m);
      CheckBytes(played);
      Check(model::ArrowBoard(played.State()).Key() == played.Key(), "a board rebuilt from its state differs");
    }
  } catch (const eng::Error&) {
  }
  try {
    const model::LightBoard board(model::ParseLightLevel(text, "fuzz"));
    CheckBytes(board);
    CheckResult(board, model::AnyWin(board, limits));
  } catch (const eng::Error&) {
  }
  return 0;
}
