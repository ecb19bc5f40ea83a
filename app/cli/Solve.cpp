/*
 * Searches a level for a winning line of taps, then replays that line in the game to check it.
 * RunSolve reads the options and the file, SolveLevel turns the text into the board model of the
 * mode and searches it, and Result packs what the search found. PlayGame then runs the taps in a
 * headless session and reads the outcome from the game's singletons. Those are shared by the whole
 * program, so PlayGame resets GameData around each run.
 */
#include "app/cli/Solve.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/cli/Say.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#else
#include <sys/resource.h>
#endif

#include "app/setup/PlaySession.h"
#include "levels/ArrowModel.h"
#include "levels/LevelSearch.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "levels/LightModel.h"
#include "lightmode/LightRule.h"

namespace cli {

namespace {

// The most memory the program has held: in a web page, the module's heap,
// which grows and never gives back; natively, the peak resident set.
std::string MemoryText() {
#ifdef __EMSCRIPTEN__
  // The heap size is in bytes, and the shift cuts it to whole megabytes: 402653184 shows as 384.
  return "heap " + std::to_string(emscripten_get_heap_size() >> 20) + " MB";
#else
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return "peak resident " + std::to_string(u.ru_maxrss >> 10) + " MB";
#endif
}

// Light mode shows the result panel at once, without GameWin.
int Wins(const GameManage& g, int mode) { return mode == 2 ? g.nextLevelShown : g.winCalls; }

}  // namespace

// Plays the taps in the game itself, not in the search model. GameData is reset on entry and on
// both returns, so a run leaves no mode or level state there for the next one. Only row and col of
// each tap are used; a time or an interface path in it is ignored.
GameOutcome PlayGame(const std::string& levelText, const std::vector<Tap>& taps, int mode) {
  GameData::GetInstance()->Reset();
  GameData::GetInstance()->SetGameMode(mode);
  setup::PlaySceneOptions opt;
  opt.levelText = levelText;
  setup::PlaySession s(opt);
  GameOutcome out;
  s.Step();
  // A level that fails to build leaves its error in the scene's list, so the list is read after
  // the first frame has run. The early return leaves built unset, which RunSolve reports as a
  // level the game could not build.
  if (!s.scene().errors().empty() || !s.RunUntilPlayOpens()) {
    GameData::GetInstance()->Reset();
    return out;
  }
  out.built = true;
  for (size_t i = 0; i < taps.size(); ++i) {
    // Each tap waits for the board to rest from the one before. A wait that runs out only clears
    // rested; the remaining taps are still played.
    if (!s.RunUntilRest()) out.rested = false;
    // Read after the board has rested and before the final tap: with three taps this looks at the
    // state after two. A win here means that the last tap was not needed.
    if (i + 1 == taps.size()) out.wonBeforeLastTap = s.game() && Wins(*s.game(), mode) > 0;
    s.TapCell(taps[i].row, taps[i].col);
  }
  if (!s.RunUntilRest()) out.rested = false;
  out.won = s.game() && Wins(*s.game(), mode) > 0;
  out.lost = s.game() && s.game()->overCalls > 0;
  if (mode == 1) {
    const SlidingCal* b = SlidingCal::GetInstance();
    // One letter for each cell, row by row with no separator: code 0 gives 'a', code 3 gives 'd',
    // and a board of 2 rows by 3 columns gives 6 letters.
    for (int r = 0; r < b->maxrow; ++r)
      for (int c = 0; c < b->maxcol; ++c) out.codes += static_cast<char>('a' + b->maptype[r][c]);
    // Pieces of one group share a parent object, so the parents already met keep a group from
    // being listed once for each of its cells. Groups come out in the order of their first cell,
    // by row and then column.
    std::vector<eng::GameObject*> seen;
    for (int r = 0; r < b->maxrow; ++r)
      for (int c = 0; c < b->maxcol; ++c) {
        const int code = b->maptype[r][c];
        eng::GameObject* piece = b->mapgo[r][c];
        // The null test on piece must stay ahead of the call to parent().
        if (code < 1 || code > 4 || !piece || !piece->parent()) continue;
        eng::GameObject* g = piece->parent();
        if (std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
        seen.push_back(g);
        out.groups.push_back(b->GetCubeGroupList(g));
      }
  } else {
    // Light mode fills codes only and adds no groups. It takes every row that maptype holds,
    // without looking at maxrow.
    const LightRule* b = LightRule::GetInstance();
    for (const auto& row : b->maptype)
      for (int code : row) out.codes += static_cast<char>('a' + code);
  }
  // Must follow the last read of the game's state. The session s is still alive here and is
  // destroyed on return, after this reset.
  GameData::GetInstance()->Reset();
  return out;
}

bool PlayWins(const std::string& levelText, const std::vector<Tap>& taps, int mode) {
  return PlayGame(levelText, taps, mode).won;
}

// Taps (2,3) and (0,1) give "2,3 0,1", a form that ParseLine can split again. Times and interface
// paths are left out, and an empty list gives an empty string.
std::string LineText(const std::vector<Tap>& taps) {
  std::string s;
  for (const Tap& t : taps) s += (s.empty() ? "" : " ") + std::to_string(t.row) + "," + std::to_string(t.col);
  return s;
}

// Splits on white space, so extra blanks between taps do no harm and a blank line gives no taps.
std::vector<Tap> ParseLine(const std::string& line) {
  std::vector<Tap> taps;
  std::istringstream in(line);
  std::string t;
  while (in >> t) taps.push_back(ParseTap(t));
  return taps;
}

namespace {

// A template, so that the results of the light and the arrow search both fit: they need only have
// the fields read here.
template <class Found>
SolveResult Result(const Found& found, int maxTaps) {
  SolveResult r;
  r.statesSeen = static_cast<int>(found.states);
  r.complete = found.complete;
  r.verdict = found.verdict;
  r.limit = found.limit;
  r.held = found.held;
  r.bytes = found.bytes;
  r.shortest = static_cast<int>(found.line.size());
  // A win longer than maxTaps leaves taps unset, while verdict and shortest still tell of it. With
  // a line of 120 taps and maxTaps 100, RunSolve can so report the 120 instead of claiming that no
  // win exists.
  if (found.won && static_cast<int>(found.line.size()) <= maxTaps) {
    std::vector<Tap> taps;
    // The empty time makes a tap one for the resting board, which is how PlayGame plays it.
    for (const auto& m : found.line) taps.push_back({m.row, m.col, {}, {}});
    r.taps = taps;
  }
  return r;
}

}  // namespace

// Mode 2 searches the light model, any other value the arrow model. Throws eng::Error when the
// board is already won before a tap; source names the level in the messages.
SolveResult SolveLevel(const std::string& levelText, int maxTaps, const model::SearchLimits& limits, int mode,
                       const std::string& source) {
  if (mode == 2) {
    model::LightBoard b(model::ParseLightLevel(levelText, source));
    // The game reports a win only on the tap that removes the last cube.
    if (b.won()) throw eng::Error(source + ": no cube on the board; the level can never be won");
    // Every win takes one tap per cube: the first win found is a shortest one.
    return Result(model::AnyWin(b, limits), maxTaps);
  }
  const model::ArrowGrid grid = model::ParseArrowLevel(levelText, source);
  // This board is a temporary for the one test; the search below starts from the grid.
  if (model::ArrowBoard(grid).won()) throw eng::Error(source + ": no arrow cube on the board; the level can never be won");
  return Result(model::SolveArrow(grid, limits), maxTaps);
}

SolveResult SolveLevel(const std::string& levelText, int maxTaps, int maxStates, int mode, const std::string& source) {
  return SolveLevel(levelText, maxTaps, model::StatesOnly(maxStates), mode, source);
}

std::string GaveUpText(model::Limit limit, long boards, size_t bytes, const model::SearchLimits& limits) {
  // Whole megabytes, rounded.
  std::string what;
  switch (limit) {
    case model::Limit::kStates: what = "the limit of boards held (--max-states " + std::to_string(limits.maxStates) + ")"; break;
    case model::Limit::kMemory: what = "the memory limit (--max-memory " + std::to_string(limits.maxBytes >> 20) + " MB)"; break;
    case model::Limit::kTime: what = "the time limit (--max-seconds " + std::to_string(static_cast<long>(limits.maxSeconds)) + ")"; break;
    default: what = "a limit"; break;
  }
  // Half a megabyte added before the shift rounds to the nearest: 1572864 bytes, or 1.5 MB, print
  // as 2, and 1.4 MB prints as 1.
  return "not decided: gave up after " + std::to_string(boards) + " boards, " + std::to_string((bytes + (1 << 19)) >> 20) +
         " MB, at " + what;
}

int RunSolve(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  std::optional<std::string> file;
  int maxTaps = 100, mode = 1;
  bool stats = false;
  model::SearchLimits limits;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // OptionValue moves i onto the value, and the loop's own step then passes it. The reference
      // a stays on the option, so ParseInt still gets the option's name.
      auto value = [&]() -> const std::string& { return OptionValue(args, i); };
      if (a == "--level-file")
        file = value();
      else if (a == "--mode")
        mode = ParseInt(a, value(), 1, 2);
      else if (a == "--max-taps")
        maxTaps = ParseInt(a, value(), 1, 1000);
      else if (a == "--max-states")
        limits.maxStates = ParseInt(a, value(), 1, 100000000);
      else if (a == "--max-memory")
        limits.maxBytes = static_cast<size_t>(ParseInt(a, value(), 1, 3072)) << 20;
      else if (a == "--max-seconds")
        limits.maxSeconds = ParseInt(a, value(), 1, 86400);
      else if (a == "--stats")
        stats = true;
      else if (a == "--help" || a == "-h") {
        std::puts(
            "usage: arrowcubes solve [--mode 1|2] --level-file PATH [--max-taps N] [--max-states N]\n"
            "                        [--max-memory MB] [--max-seconds S] [--stats]\n"
            "Prints a shortest winning line of taps (ROW,COL ...) proven through the game, or that none\n"
            "exists, and how many boards the search visited. The search holds at most --max-states boards\n"
            "(20000000) in --max-memory MB (384), for --max-seconds (no limit). --stats adds a line on\n"
            "standard error: the search's time, boards held, memory held, and the program's heap.\n"
            "Exit status 0 won, 1 proven that no win exists, 2 bad input or not decided within the limits.");
        return 0;
      } else
        throw UsageError("unknown option \"" + a + "\"");
    }
    if (!file) throw UsageError("give --level-file PATH");
  } catch (const UsageError& e) {
    Say(std::string("arrowcubes solve: ") + e.what());
    return 2;
  }
  std::string text;
  SolveResult r;
  try {
    if (std::filesystem::is_directory(*file)) throw eng::Error(*file + " is a folder, not a level file");
    text = eng::Assets::ReadTextFile(*file);
    // A file of nothing but blanks and line ends counts as empty too.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw eng::Error(*file + " is empty");
    // The time covers parsing as well as the search, since SolveLevel does both.
    const auto t0 = std::chrono::steady_clock::now();
    r = SolveLevel(text, maxTaps, limits, mode, *file);
    if (stats)
      std::fprintf(stderr, "search: %.1f ms, %ld boards held, %.1f MB held, %s\n",
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), r.held,
                   static_cast<double>(r.bytes) / (1 << 20), MemoryText().c_str());
  } catch (const eng::Error& e) {
    Say(std::string("arrowcubes solve: ") + e.what());
    return 2;
  }
  eng::Log::SetEcho(false);
  // No taps has three causes: a finished search without a win, a win longer than maxTaps, or a
  // limit reached. Only the first is a proof, so only it returns 1.
  if (!r.taps) {
    if (r.verdict == model::Verdict::kNoWin) {
      std::printf("no win: none of the %d boards reachable is won\n", r.statesSeen);
      return 1;
    }
    if (r.verdict == model::Verdict::kWon)
      std::printf("not decided: the shortest win takes %d taps, more than --max-taps %d\n", r.shortest, maxTaps);
    else
      std::printf("%s\n", GaveUpText(r.limit, r.held, r.bytes, limits).c_str());
    return 2;
  }
  // The search worked on a model of the rules, so its line counts as proven only once the game
  // wins with it.
  const GameOutcome proof = PlayGame(text, *r.taps, mode);
  if (!proof.built) {
    Say("arrowcubes solve: " + *file + ": the game could not build the level");
    return 2;
  }
  // Printed before the game's verdict is looked at, so the line can be read even when the two
  // disagree.
  std::printf("won with %zu taps (%d boards visited): %s\n", r.taps->size(), r.statesSeen, LineText(*r.taps).c_str());
  if (!proof.won) {
    std::printf("but the game does not win with this line: the search model and the game disagree\n");
    return 1;
  }
  std::printf("proven through the game\n");
  return 0;
}

}  // namespace cli
