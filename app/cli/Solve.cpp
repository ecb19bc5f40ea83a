#include "app/cli/Solve.h"

#include <cstdio>
#include <deque>
#include <set>

#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"

namespace cli {

namespace {

struct Outcome {
  bool won = false;
  bool broken = false;  // the level did not build or never came to rest
  std::string board;    // the cell codes at rest
  std::vector<Tap> choices;
};

Outcome Play(const std::string& levelText, const std::vector<Tap>& taps) {
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions opt;
  opt.levelText = levelText;
  setup::PlaySession s(opt);
  Outcome out;
  s.Step();
  if (!s.scene().errors().empty() || !s.RunUntilPlayOpens()) {
    out.broken = true;
    return out;
  }
  for (const Tap& t : taps) {
    if (!s.RunUntilRest()) break;
    s.TapCell(t.row, t.col);
  }
  if (!s.RunUntilRest()) out.broken = true;
  out.won = s.game() && s.game()->winCalls > 0;
  const SlidingCal* b = SlidingCal::GetInstance();
  for (int r = 0; r < b->maxrow; ++r)
    for (int c = 0; c < b->maxcol; ++c) {
      int code = b->maptype[r][c];
      out.board += static_cast<char>('a' + code);
      // What a player can tap: arrow cubes, moving walls, bombs.
      if ((code >= 1 && code <= 4) || (code >= 6 && code <= 9) || code == 11) out.choices.push_back({r, c, {}, {}});
    }
  return out;
}

}  // namespace

bool PlayWins(const std::string& levelText, const std::vector<Tap>& taps) { return Play(levelText, taps).won; }

SolveResult SolveLevel(const std::string& levelText, int maxTaps, int maxStates) {
  SolveResult result;
  std::set<std::string> seen;
  std::deque<std::vector<Tap>> queue{{}};
  while (!queue.empty() && result.statesSeen < maxStates) {
    std::vector<Tap> taps = std::move(queue.front());
    queue.pop_front();
    Outcome o = Play(levelText, taps);
    ++result.statesSeen;
    if (o.won) {
      result.taps = taps;
      return result;
    }
    if (o.broken || !seen.insert(o.board).second || static_cast<int>(taps.size()) >= maxTaps) continue;
    for (const Tap& t : o.choices) {
      auto next = taps;
      next.push_back(t);
      queue.push_back(std::move(next));
    }
  }
  return result;
}

int RunSolve(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  std::optional<std::string> file;
  int maxTaps = 12, maxStates = 5000;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
        return args[++i];
      };
      if (a == "--level-file")
        file = value();
      else if (a == "--max-taps")
        maxTaps = ParseInt(a, value(), 1, 100);
      else if (a == "--max-states")
        maxStates = ParseInt(a, value(), 1, 10000000);
      else if (a == "--help" || a == "-h") {
        std::puts("usage: arrowcubes solve --level-file PATH [--max-taps N] [--max-states N]");
        return 0;
      } else
        throw UsageError("unknown option \"" + a + "\"");
    }
    if (!file) throw UsageError("give --level-file PATH");
  } catch (const UsageError& e) {
    std::fprintf(stderr, "arrowcubes solve: %s\n", e.what());
    return 2;
  }
  std::string text;
  try {
    text = eng::Assets::ReadTextFile(*file);
  } catch (const eng::Error& e) {
    std::fprintf(stderr, "arrowcubes solve: %s\n", e.what());
    return 2;
  }
  eng::Log::SetEcho(false);
  SolveResult r = SolveLevel(text, maxTaps, maxStates);
  if (!r.taps) {
    std::printf("no win within %d taps (%d boards played)\n", maxTaps, r.statesSeen);
    return 1;
  }
  std::printf("won with %zu taps (%d boards played):", r.taps->size(), r.statesSeen);
  for (const Tap& t : *r.taps) std::printf(" %d,%d", t.row, t.col);
  std::printf("\n");
  return 0;
}

}  // namespace cli
