#include "app/cli/Sim.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Options.h"
#include "app/setup/PlaySession.h"
#include "app/setup/TempStore.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "lightmode/LightRule.h"
#include "pieces/CubeGrounp.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: arrowcubes sim [--mode 1|2] (--level N | --level-file PATH) [--tap ROW,COL[@T]]...\n"
    "                      [--dt SECONDS] [--screen WxH] [--max-seconds S] [--store PATH]\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "arrowcubes sim: %s\n", message.c_str());
  return 2;
}

std::string Json(const std::vector<int>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
  return s + "]";
}

// A build that stops with an error is logged by the frame loop; here it ends the run.
bool BuildFailed(eng::Scene& scene, size_t errorsBefore, std::string& message) {
  if (scene.errors().size() <= errorsBefore) return false;
  message = scene.errors().back();
  return true;
}

}  // namespace

int RunSim(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  LevelOptions opt;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--help" || args[i] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      }
      if (!ParseLevelOption(args, i, opt)) throw UsageError("unknown option \"" + args[i] + "\"");
    }
    if (opt.level && opt.levelFile) throw UsageError("give --level or --level-file, not both");
    if (!opt.level && !opt.levelFile) throw UsageError("give --level N or --level-file PATH");
  } catch (const UsageError& e) {
    return Fail(std::string(e.what()) + " (arrowcubes sim --help)");
  }

  setup::PlaySceneOptions sceneOpt;
  sceneOpt.screenWidth = opt.screenWidth;
  sceneOpt.screenHeight = opt.screenHeight;
  if (opt.levelFile) {
    try {
      sceneOpt.levelText = eng::Assets::ReadTextFile(*opt.levelFile);
    } catch (const eng::Error& e) {
      return Fail(e.what());
    }
    sceneOpt.levelSource = *opt.levelFile;
  }

  setup::TempStore temp("arrowcubes-sim");
  eng::Store::Instance().Open(opt.store ? fs::path(*opt.store) : temp.file());
  GameData::GetInstance()->Reset();
  GameData::GetInstance()->nowgamemode = opt.mode;
  if (opt.level) GameData::GetInstance()->nowchooselevel = *opt.level;
  int level = GameData::GetInstance()->GetNowChooselevel();

  setup::PlaySession session(sceneOpt, opt.dt);
  eng::Scene& scene = session.scene();
  std::string error;
  // The frame loop logs a refused level too; the run tells it once, below.
  const size_t logged = eng::Log::Lines().size();
  eng::Log::SetEcho(false);
  session.Step();
  eng::Log::SetEcho(true);
  if (BuildFailed(scene, 0, error)) return Fail(error);
  for (size_t i = logged; i < eng::Log::Lines().size(); ++i)
    std::fprintf(stderr, "%s\n", eng::Log::Lines()[i].c_str());
  if (!session.RunUntilPlayOpens(opt.maxSeconds)) return Fail("play did not open within --max-seconds");
  double opened = scene.time();

  for (const Tap& tap : opt.taps) {
    if (tap.at) {
      while (scene.time() - opened + 1e-6 < *tap.at) session.Step();
    } else {
      session.RunUntilRest(opt.maxSeconds);
    }
    session.QueueTapCell(tap.row, tap.col);
    session.Step();
  }
  session.RunUntilRest(opt.maxSeconds);

  SlidingCal* board = SlidingCal::GetInstance();
  GameManage* game = session.game();
  std::ostringstream out;
  out << "{\"mode\":" << opt.mode << ",\"level\":" << level;
  if (opt.mode == 2) {
    // Light mode has no groups: its grid holds camp codes.
    const LightRule* rules = LightRule::GetInstance();
    out << ",\"rows\":" << rules->maxrow << ",\"cols\":" << rules->maxcol << ",\"maptype\":[";
    for (int r = 0; r < rules->maxrow; ++r) out << (r ? "," : "") << Json(rules->maptype[r]);
    out << "],\"cubenum\":" << rules->cubenum << ",\"groups\":[";
  } else {
    out << ",\"rows\":" << board->maxrow << ",\"cols\":" << board->maxcol << ",\"maptype\":[";
    for (int r = 0; r < board->maxrow; ++r) out << (r ? "," : "") << Json(board->maptype[r]);
    out << "],\"cubenum\":" << board->cubenum << ",\"groups\":[";
    bool first = true;
    for (CubeGrounp* g : scene.FindObjectsOfType<CubeGrounp>(true)) {
      if (g->gameObject()->isDestroyed() || g->gameObject()->childCount() == 0) continue;
      out << (first ? "" : ",") << Json(board->GetCubeGroupList(g->gameObject()));
      first = false;
    }
  }
  // The light-mode rules show the result panel at once, without GameWin.
  const int wins = !game ? 0 : opt.mode == 2 ? game->nextLevelShown : game->winCalls;
  out << "],\"won\":" << (wins > 0 ? "true" : "false")
      << ",\"lost\":" << (game && game->overCalls > 0 ? "true" : "false") << ",\"seconds\":" << scene.time()
      << ",\"frames\":" << scene.frameCount() << "}\n";
  std::cout << out.str();
  std::cout.flush();
  return 0;
}

}  // namespace cli
