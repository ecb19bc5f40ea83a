#include "app/cli/Sim.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Options.h"
#include "ads/AdData.h"
#include "app/setup/AdPanels.h"
#include "app/setup/Language.h"
#include "app/setup/PlaySession.h"
#include "app/setup/TempStore.h"
#include "app/setup/UiPaths.h"
#include "board/LocalData.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Escape.h"
#include "engine/Log.h"
#include "ads/StandInAdService.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "lightmode/LightRule.h"
#include "pieces/CubeGrounp.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: arrowcubes sim [--mode 1|2] (--level N | --level-file PATH) [--tap ROW,COL[@T]]...\n"
    "                      [--click PATH[@T]]... [--ui]\n"
    "                      [--dt SECONDS] [--screen WxH] [--max-seconds S] [--store PATH]\n"
    "                      [--lang zh|en]\n"
    "                      [--video reward|closed|nofill|playfail]\n"
    "\n"
    "  --dt SECONDS       game time of a frame, up to 0.1 (default 1/60): a piece moves a\n"
    "                     cell a frame at most, so it meets every wall it crosses\n"
    "  --tap ROW,COL[@T]  tap a cell when the board rests, or T seconds after play opened\n"
    "                     (T up to --max-seconds)\n"
    "  --max-seconds S    the longest wait for play to open or the board to rest (30)\n"
    "  --click PATH[@T]   press and release the pointer on the shown interface element\n"
    "                     whose path of object names ends with PATH (e.g. menuBtn,\n"
    "                     chapterlist/2/lockcube); --tap and --click run in the order given\n"
    "  --ui               list every shown interface element in the output, front to back\n"
    "  --video OUTCOME    once play opens, ask for a rewarded video; the stand-in network\n"
    "                     plays it to its end (reward), has it closed at once (closed),\n"
    "                     has none (nofill) or fails to play it (playfail)\n";

// Bytes of a file or an argument that would garble the one line.
std::string Printable(std::string_view s) { return eng::EscapeBytes(s); }

void Say(const std::string& line) { std::fprintf(stderr, "%s\n", Printable(line).c_str()); }

int Fail(const std::string& message) {
  Say("arrowcubes sim: " + message);
  return 2;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The level format counts the empty string behind a final line feed as a row.
std::string EmptyLastRowWarning(const std::string& text, const std::string& source) {
  std::vector<std::string> lines = LocalData::SplitLines(text);
  if (lines.size() <= 2 || !lines.back().empty()) return {};
  return "arrowcubes sim: warning: " + source + " line " + std::to_string(lines.size()) +
         " is empty and counts as a board row (a line feed at the end of the file)";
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

// The board at rest and no video on screen. After a click (which may have
// asked for a video) and after a video, two frames more: the stand-in network
// starts a video, or grants its reward, within them, with or without a thread
// of its own, so the same options give the same frames everywhere.
void RunUntilRestAndNoVideo(setup::PlaySession& session, float maxSeconds, bool afterClick) {
  eng::Scene& scene = session.scene();
  const double end = scene.time() + maxSeconds;
  auto* screens = scene.FindObjectOfType<setup::AdScreensPanel>(true);
  int settle = afterClick ? 2 : 0;
  while (scene.time() < end) {
    if (screens && screens->playing()) {
      settle = 2;
    } else if (session.AtRest()) {
      if (settle == 0) return;
      --settle;
    }
    setup::StepWithAds(session);
  }
}

}  // namespace

int RunSim(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  LevelOptions opt;
  bool listUi = false;
  std::optional<std::string> video;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--help" || args[i] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      }
      if (args[i] == "--ui") {
        listUi = true;
        continue;
      }
      if (ParseVideoOption(args, i, video)) continue;
      if (!ParseLevelOption(args, i, opt)) throw UsageError("unknown option \"" + args[i] + "\"");
    }
    if (opt.level && opt.levelFile) throw UsageError("give --level or --level-file, not both");
    if (!opt.level && !opt.levelFile) throw UsageError("give --level N or --level-file PATH");
    CheckTapTimes(opt);
  } catch (const UsageError& e) {
    return Fail(std::string(e.what()) + " (arrowcubes sim --help)");
  }

  setup::PlaySceneOptions sceneOpt;
  sceneOpt.screenWidth = opt.screenWidth;
  sceneOpt.screenHeight = opt.screenHeight;
  // Told with the log's lines at the end, so that a failure stays one line.
  std::string warning;
  try {
    if (opt.levelFile) {
      sceneOpt.levelText = eng::Assets::ReadTextFile(*opt.levelFile, eng::Assets::kMaxLevelFileSize);
      sceneOpt.levelSource = *opt.levelFile;
      warning = EmptyLastRowWarning(*sceneOpt.levelText, *opt.levelFile);
    } else {
      const std::string path = LocalData::PathFor(opt.mode == 2 ? "map2" : "map", *opt.level);
      warning = EmptyLastRowWarning(LocalData::LoadFile(path), path);
    }
  } catch (const eng::Error& e) {
    return Fail(e.what());
  }
  // The log's lines wait for the end: a failure is one line, nothing more.
  eng::Log::SetEcho(false);
  const size_t logBefore = eng::Log::Lines().size();

  setup::TempStore temp("arrowcubes-sim");
  eng::Store::Instance().Open(opt.store ? fs::path(*opt.store) : temp.file());
  setup::StartHeadlessLanguage(opt.lang);
  GameData::GetInstance()->Reset();
  GameData::GetInstance()->nowgamemode = opt.mode;
  if (opt.level) GameData::GetInstance()->nowchooselevel = *opt.level;

  const bool clicks = std::any_of(opt.taps.begin(), opt.taps.end(), [](const Tap& t) { return !t.uiPath.empty(); });
  if (video || clicks) {
    // The stand-in answers at once and the run waits for it before every frame:
    // the same options give the same frames (a click may be on a video lock).
    AdData* ads = AdData::GetInstance();
    ads->Reset();
    eng::StandInAdOptions adOpt = ads->settings().StandInOptions();
    if (video) eng::ParseAdOutcome(*video, adOpt.outcome);
    adOpt.loadSeconds = 0;
    ads->SetService(eng::StandInAdService::Create(adOpt));
  }

  setup::PlaySession session(sceneOpt, opt.dt);
  eng::Scene& scene = session.scene();
  std::string error;
  session.Step();
  if (BuildFailed(scene, 0, error)) return Fail(error);
  if (!session.RunUntilPlayOpens(opt.maxSeconds)) return Fail("play did not open within --max-seconds");
  double opened = scene.time();
  std::optional<setup::VideoRun> videoRun;
  if (video) {
    videoRun = setup::RunVideoRequest(session, opt.maxSeconds);
    if (!videoRun->finished) return Fail("the video did not play out within --max-seconds");
    opened = scene.time();
  }

  bool clicked = false;
  for (const Tap& tap : opt.taps) {
    if (tap.at) {
      while (scene.time() - opened + 1e-6 < *tap.at) setup::StepWithAds(session);
    } else {
      RunUntilRestAndNoVideo(session, opt.maxSeconds, clicked);
    }
    if (tap.uiPath.empty()) {
      session.QueueTapCell(tap.row, tap.col);
    } else {
      std::optional<setup::UiEntry> e = setup::FindUi(scene, tap.uiPath);
      if (!e) return Fail("--click " + tap.uiPath + ": no shown interface element on that path");
      scene.input().QueueTap(setup::PressPoint(scene, *e));
    }
    clicked = !tap.uiPath.empty();
    setup::StepWithAds(session);
  }
  RunUntilRestAndNoVideo(session, opt.maxSeconds, clicked);

  SlidingCal* board = SlidingCal::GetInstance();
  GameManage* game = session.game();
  std::ostringstream out;
  GameData* state = GameData::GetInstance();
  // The game state at the end: the menus may have changed the mode and the level.
  out << "{\"mode\":" << state->nowgamemode << ",\"level\":" << state->GetNowChooselevel();
  if (state->nowgamemode == 2) {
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
  const int wins = !game ? 0 : state->nowgamemode == 2 ? game->nextLevelShown : game->winCalls;
  out << "],\"won\":" << (wins > 0 ? "true" : "false")
      << ",\"lost\":" << (game && game->overCalls > 0 ? "true" : "false") << ",\"seconds\":" << scene.time()
      << ",\"frames\":" << scene.frameCount() << ",\"progress\":{\"1\":" << PlayerData::GetInstance()->GetLevelInfo(1)
      << ",\"2\":" << PlayerData::GetInstance()->GetLevelInfo(2) << "},\"suspended\":"
      << (state->gamesuspend ? "true" : "false");
  if (listUi) {
    out << ",\"ui\":[";
    bool firstUi = true;
    for (const setup::UiEntry& e : setup::ListUi(scene)) {
      out << (firstUi ? "" : ",") << "{\"path\":" << JsonString(e.path)
          << ",\"text\":" << (e.text ? JsonString(*e.text) : "null")
          << ",\"interactable\":" << (e.interactable ? "true" : "false") << "}";
      firstUi = false;
    }
    out << "]";
  }
  if (videoRun)
    out << ",\"video\":{\"outcome\":\"" << *video << "\",\"rewards\":" << videoRun->rewards
        << ",\"seconds\":" << videoRun->secondsOnScreen << "}";
  out << "}\n";
  if (!warning.empty()) Say(warning);
  const std::vector<std::string>& logged = eng::Log::Lines();
  for (size_t i = std::min(logBefore, logged.size()); i < logged.size(); ++i) Say(logged[i]);
  std::cout << out.str();
  std::cout.flush();
  return 0;
}

}  // namespace cli
