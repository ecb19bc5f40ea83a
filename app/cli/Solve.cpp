#include "app/cli/Solve.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/cli/Say.h"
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

// Light mode shows the result panel at once, without GameWin.
int Wins(const GameManage& g, int mode) { return mode == 2 ? g.nextLevelShown : g.winCalls; }

}  // namespace

GameOutcome PlayGame(const std::string& levelText, const std::vector<Tap>& taps, int mode) {
  GameData::GetInstance()->Reset();
  GameData::GetInstance()->SetGameMode(mode);
  setup::PlaySceneOptions opt;
  opt.levelText = levelText;
  setup::PlaySession s(opt);
  GameOutcome out;
  s.Step();
  if (!s.scene().errors().empty() || !s.RunUntilPlayOpens()) {
    GameData::GetInstance()->Reset();
    return out;
  }
  out.built = true;
  for (size_t i = 0; i < taps.size(); ++i) {
    if (!s.RunUntilRest()) out.rested = false;
    if (i + 1 == taps.size()) out.wonBeforeLastTap = s.game() && Wins(*s.game(), mode) > 0;
    s.TapCell(taps[i].row, taps[i].col);
  }
  if (!s.RunUntilRest()) out.rested = false;
  out.won = s.game() && Wins(*s.game(), mode) > 0;
  out.lost = s.game() && s.game()->overCalls > 0;
  if (mode == 1) {
    const SlidingCal* b = SlidingCal::GetInstance();
    for (int r = 0; r < b->maxrow; ++r)
      for (int c = 0; c < b->maxcol; ++c) out.codes += static_cast<char>('a' + b->maptype[r][c]);
    std::vector<eng::GameObject*> seen;
    for (int r = 0; r < b->maxrow; ++r)
      for (int c = 0; c < b->maxcol; ++c) {
        const int code = b->maptype[r][c];
        eng::GameObject* piece = b->mapgo[r][c];
        if (code < 1 || code > 4 || !piece || !piece->parent()) continue;
        eng::GameObject* g = piece->parent();
        if (std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
        seen.push_back(g);
        out.groups.push_back(b->GetCubeGroupList(g));
      }
  } else {
    const LightRule* b = LightRule::GetInstance();
    for (const auto& row : b->maptype)
      for (int code : row) out.codes += static_cast<char>('a' + code);
  }
  GameData::GetInstance()->Reset();
  return out;
}

bool PlayWins(const std::string& levelText, const std::vector<Tap>& taps, int mode) {
  return PlayGame(levelText, taps, mode).won;
}

std::string LineText(const std::vector<Tap>& taps) {
  std::string s;
  for (const Tap& t : taps) s += (s.empty() ? "" : " ") + std::to_string(t.row) + "," + std::to_string(t.col);
  return s;
}

std::vector<Tap> ParseLine(const std::string& line) {
  std::vector<Tap> taps;
  std::istringstream in(line);
  std::string t;
  while (in >> t) taps.push_back(ParseTap(t));
  return taps;
}

namespace {

template <class Found>
SolveResult Result(const Found& found, int maxTaps) {
  SolveResult r;
  r.statesSeen = static_cast<int>(found.states);
  r.complete = found.complete;
  if (found.won && static_cast<int>(found.line.size()) <= maxTaps) {
    std::vector<Tap> taps;
    for (const auto& m : found.line) taps.push_back({m.row, m.col, {}, {}});
    r.taps = taps;
  }
  return r;
}

}  // namespace

SolveResult SolveLevel(const std::string& levelText, int maxTaps, int maxStates, int mode,
                       const std::string& source) {
  if (mode == 2) {
    model::LightBoard b(model::ParseLightLevel(levelText, source));
    // The game reports a win only on the tap that removes the last cube.
    if (b.won()) throw eng::Error(source + ": no cube on the board; the level can never be won");
    // Every win takes one tap per cube: the first win found is a shortest one.
    return Result(model::AnyWin(b, maxStates), maxTaps);
  }
  const model::ArrowGrid grid = model::ParseArrowLevel(levelText, source);
  if (model::ArrowBoard(grid).won()) throw eng::Error(source + ": no arrow cube on the board; the level can never be won");
  return Result(model::SolveArrow(grid, maxStates), maxTaps);
}

int RunSolve(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  std::optional<std::string> file;
  int maxTaps = 100, maxStates = 20000000, mode = 1;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      auto value = [&]() -> const std::string& { return OptionValue(args, i); };
      if (a == "--level-file")
        file = value();
      else if (a == "--mode")
        mode = ParseInt(a, value(), 1, 2);
      else if (a == "--max-taps")
        maxTaps = ParseInt(a, value(), 1, 1000);
      else if (a == "--max-states")
        maxStates = ParseInt(a, value(), 1, 100000000);
      else if (a == "--help" || a == "-h") {
        std::puts(
            "usage: arrowcubes solve [--mode 1|2] --level-file PATH [--max-taps N] [--max-states N]\n"
            "Prints a shortest winning line of taps (ROW,COL ...) proven through the game, or that none\n"
            "exists, and how many boards the search visited. Exit status 0 won, 1 no win, 2 bad input.");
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
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw eng::Error(*file + " is empty");
    r = SolveLevel(text, maxTaps, maxStates, mode, *file);
  } catch (const eng::Error& e) {
    Say(std::string("arrowcubes solve: ") + e.what());
    return 2;
  }
  eng::Log::SetEcho(false);
  if (!r.taps) {
    if (r.complete)
      std::printf("no win: none of the %d boards reachable is won\n", r.statesSeen);
    else
      std::printf("no win found within %d taps and %d boards visited\n", maxTaps, r.statesSeen);
    return 1;
  }
  const GameOutcome proof = PlayGame(text, *r.taps, mode);
  if (!proof.built) {
    Say("arrowcubes solve: " + *file + ": the game could not build the level");
    return 2;
  }
  std::printf("won with %zu taps (%d boards visited): %s\n", r.taps->size(), r.statesSeen, LineText(*r.taps).c_str());
  if (!proof.won) {
    std::printf("but the game does not win with this line: the search model and the game disagree\n");
    return 1;
  }
  std::printf("proven through the game\n");
  return 0;
}

}  // namespace cli
