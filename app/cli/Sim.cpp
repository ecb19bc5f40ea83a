#include "app/cli/Sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdData.h"
#include "ads/AdSettings.h"
#include "ads/StandInAdService.h"
#include "app/cli/Options.h"
#include "app/cli/Say.h"
#include "app/setup/AdPanels.h"
#include "app/setup/Language.h"
#include "app/setup/PlayHelp.h"
#include "app/setup/PlaySession.h"
#include "app/setup/TempStore.h"
#include "app/setup/UiPaths.h"
#include "board/LocalData.h"
#include "board/SlidingCal.h"
#include "levels/DailyLevel.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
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
    "usage: arrowcubes sim [--mode 1|2] (--level N | --level-file PATH | --daily YYYY-MM-DD)\n"
    "                      [--tap ROW,COL[@T]]...\n"
    "                      [--click PATH[@T]]... [--ui]\n"
    "                      [--dt SECONDS] [--screen WxH] [--max-seconds S] [--store PATH]\n"
    "                      [--lang zh|en]\n"
    "                      [--video reward|closed|nofill|playfail] [--ads-config PATH]\n"
    "                      [--zoom FACTOR@ROW,COL] [--cards]\n"
    "\n"
    "  --dt SECONDS       game time of a frame, up to 0.1 (default 1/60): a piece moves a\n"
    "                     cell a frame at most, so it meets every wall it crosses\n"
    "  --tap ROW,COL[@T]  tap a cell when the board rests, or T seconds after play opened\n"
    "                     (T up to --max-seconds)\n"
    "  --max-seconds S    the longest wait for play to open or the board to rest (30)\n"
    "  --click PATH[@T]   press and release the pointer on the shown interface element\n"
    "                     whose path of object names ends with PATH (e.g. menuBtn,\n"
    "                     chapterlist/2/lockcube); --tap and --click run in the order given;\n"
    "                     undoBtn takes back the last tap, hintBtn asks for the next one\n"
    "  --ui               list every shown interface element in the output, front to back\n"
    "  --video OUTCOME    once play opens, ask for a rewarded video; the stand-in network\n"
    "                     plays it to its end (reward), has it closed at once (closed),\n"
    "                     has none (nofill) or fails to play it (playfail)\n"
    "  --ads-config PATH  advertising settings read over the shipped ones (by default\n"
    "                     none: the user's own settings are not read)\n"
    "  --zoom F@ROW,COL   once play opens, zoom the board by F around the cell, as a\n"
    "                     player's pinch would (within the game's limits); taps follow\n"
    "  --cards            show the first-play cards, as for a new player (none without it)\n";

int Fail(const std::string& message) {
  Say("arrowcubes sim: " + message);
  return 2;
}

// Seconds as runs have always printed them, to six significant digits, a
// whole number without a point: outputs of runs stay comparable.
nlohmann::ordered_json Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  const double shown = std::strtod(text, nullptr);
  if (std::fabs(shown) < 1e15 && shown == std::floor(shown)) return static_cast<long long>(shown);
  return shown;
}

// The level format counts the empty string behind a final line feed as a row.
std::string EmptyLastRowWarning(const std::string& text, const std::string& source) {
  std::vector<std::string> lines = LocalData::SplitLines(text);
  if (lines.size() <= 2 || !lines.back().empty()) return {};
  return "arrowcubes sim: warning: " + source + " line " + std::to_string(lines.size()) +
         " is empty and counts as a board row (a line feed at the end of the file)";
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
  std::optional<std::string> daily;  // the day's level in place of a shipped one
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
      if (args[i] == "--daily") {
        daily = OptionValue(args, i);
        continue;
      }
      if (!ParseLevelOption(args, i, opt)) throw UsageError("unknown option \"" + args[i] + "\"");
    }
    if ((opt.level ? 1 : 0) + (opt.levelFile ? 1 : 0) + (daily ? 1 : 0) > 1)
      throw UsageError("give one of --level, --level-file and --daily");
    if (!opt.level && !opt.levelFile && !daily) throw UsageError("give --level N, --level-file PATH or --daily YYYY-MM-DD");
    CheckTapTimes(opt);
    CheckFrameBound(opt);
  } catch (const UsageError& e) {
    return Fail(std::string(e.what()) + " (arrowcubes sim --help)");
  }

  setup::PlaySceneOptions sceneOpt;
  sceneOpt.screenWidth = opt.screenWidth;
  sceneOpt.screenHeight = opt.screenHeight;
  sceneOpt.cards = opt.cards;
  // Told with the log's lines at the end, so that a failure stays one line.
  std::string warning;
  try {
    if (daily) {
      sceneOpt.levelText = model::MakeDailyLevel(model::ParseDate(*daily), opt.mode).text;
      sceneOpt.levelSource = "daily level of " + *daily;
    } else if (opt.levelFile) {
      sceneOpt.levelText = eng::Assets::ReadTextFile(*opt.levelFile, eng::Assets::kMaxLevelFileSize);
      sceneOpt.levelSource = *opt.levelFile;
      warning = EmptyLastRowWarning(*sceneOpt.levelText, *opt.levelFile);
    } else {
      const std::string path = LocalData::PathFor(opt.mode == 2 ? "map2" : "map", *opt.level);
      warning = EmptyLastRowWarning(LocalData::LoadFile(path), path);
    }
    // The run plays the same whoever runs it: the user's own advertising
    // settings are read only when named.
    if (opt.adsConfig) eng::Assets::ReadTextFile(*opt.adsConfig, AdSettings::kMaxFileSize);
  } catch (const eng::Error& e) {
    return Fail(e.what());
  }
  AdSettings::SetUserFile(opt.adsConfig ? fs::path(*opt.adsConfig) : fs::path());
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
    // Its own thread would answer a frame early or late as the machine is busy.
    adOpt.threaded = false;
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

  if (opt.zoom) session.ZoomAtCell(opt.zoom->row, opt.zoom->col, opt.zoom->factor);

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
  setup::PlayHelp* help = scene.FindObjectOfType<setup::PlayHelp>(true);
  if (help) help->Settle();

  SlidingCal* board = SlidingCal::GetInstance();
  GameManage* game = session.game();
  GameData* state = GameData::GetInstance();
  nlohmann::ordered_json out;
  // The game state at the end: the menus may have changed the mode and the level.
  out["mode"] = state->nowgamemode;
  out["level"] = state->GetNowChooselevel();
  auto grid = [&](int rows, int cols, const std::vector<std::vector<int>>& maptype) {
    out["rows"] = rows;
    out["cols"] = cols;
    const size_t shown = std::min(maptype.size(), static_cast<size_t>(std::max(rows, 0)));
    out["maptype"] = std::vector<std::vector<int>>(maptype.begin(), maptype.begin() + shown);
  };
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  if (state->nowgamemode == 2) {
    // Light mode has no groups: its grid holds camp codes.
    const LightRule* rules = LightRule::GetInstance();
    grid(rules->maxrow, rules->maxcol, rules->maptype);
    out["cubenum"] = rules->cubenum;
  } else {
    grid(board->maxrow, board->maxcol, board->maptype);
    out["cubenum"] = board->cubenum;
    for (CubeGrounp* g : scene.FindObjectsOfType<CubeGrounp>(true)) {
      if (g->gameObject()->isDestroyed() || g->gameObject()->childCount() == 0) continue;
      groups.push_back(board->GetCubeGroupList(g->gameObject()));
    }
  }
  out["groups"] = std::move(groups);
  // The light-mode rules show the result panel at once, without GameWin.
  const int wins = !game ? 0 : state->nowgamemode == 2 ? game->nextLevelShown : game->winCalls;
  out["won"] = wins > 0;
  // Undo closes the loss panel: a loss taken back is no loss.
  out["lost"] = game && game->overCalls > 0 && game->gameOver && game->gameOver->activeSelf();
  out["seconds"] = Seconds(scene.time());
  out["frames"] = scene.frameCount();
  out["progress"] = {{"1", PlayerData::GetInstance()->GetLevelInfo(1)},
                     {"2", PlayerData::GetInstance()->GetLevelInfo(2)}};
  out["suspended"] = state->gamesuspend;
  if (opt.zoom) out["zoom"] = session.zoom();
  if (listUi) {
    nlohmann::ordered_json ui = nlohmann::ordered_json::array();
    for (const setup::UiEntry& e : setup::ListUi(scene))
      ui.push_back({{"path", e.path},
                    {"text", e.text ? nlohmann::ordered_json(*e.text) : nlohmann::ordered_json()},
                    {"interactable", e.interactable}});
    out["ui"] = std::move(ui);
  }
  if (videoRun)
    out["video"] = {
        {"outcome", *video}, {"rewards", videoRun->rewards}, {"seconds", Seconds(videoRun->secondsOnScreen)}};
  if (help) {
    out["taps"] = help->taps();
    out["par"] = help->par() > 0 ? nlohmann::ordered_json(help->par()) : nlohmann::ordered_json();
    out["winnable"] = help->winnable() ? nlohmann::ordered_json(*help->winnable()) : nlohmann::ordered_json();
    if (help->hintAsked()) {
      if (auto h = help->hint()) out["hint"] = {{"row", h->first}, {"col", h->second}};
      else out["hint"] = nullptr;
    }
    if (help->lastStars()) out["stars"] = *help->lastStars();
  }
  if (!warning.empty()) Say(warning);
  const std::vector<std::string>& logged = eng::Log::Lines();
  for (size_t i = std::min(logBefore, logged.size()); i < logged.size(); ++i) Say(logged[i]);
  // A byte that is not UTF-8 (a name from a file) must not end the run.
  std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  std::cout.flush();
  return 0;
}

}  // namespace cli
