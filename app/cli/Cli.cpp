/*
 * Turns the command line into one run and returns its exit status. Main first looks for a tool in
 * the first argument; failing that, it reads the options in a loop, checks how they go together
 * and copies them into a GameLaunch for a window or a picture. Wrong usage is thrown as UsageError
 * and comes out as one line and status 2. A build without the window reads the same options and
 * then ends with status 1.
 */
#include "app/cli/Cli.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ads/AdSettings.h"
#include "app/cli/Daily.h"
#include "app/cli/Generate.h"
#include "app/cli/LevelReport.h"
#include "app/cli/Options.h"
#include "app/cli/Say.h"
#include "app/cli/Sim.h"
#include "app/cli/Solve.h"
#include "app/setup/TempStore.h"
#include "engine/Store.h"

#if ARROWCUBES_WITH_WINDOW
#include "app/platform/PieceSheet.h"
#include "app/platform/WindowedGame.h"
#endif

namespace arrowcubes::cli {

namespace {

// Printed as it stands. The defaults it names, such as 540x960 and seed 1, are written out by
// hand, so a change to Main's starting values needs one here.
constexpr const char* kUsage = R"(usage: arrowcubes [options]                 the game in a window
       arrowcubes --screenshot PATH [options]   one frame drawn without a display, as PNG
       arrowcubes --pieces-sheet PATH           a sheet of every piece and effect, as PNG
       arrowcubes sim ...                       a level played without a window (sim --help)
       arrowcubes solve --level-file PATH       taps that win a level, searched headless
       arrowcubes generate ...                  new levels, proven winnable (generate --help)
       arrowcubes levels --report               the measured table of the shipped levels
       arrowcubes daily --date YYYY-MM-DD       the day's level file (daily --help)

The game opens on the mode's saved level (level 1 at first).

  --mode 1|2            the arrow mode (1, the default) or light mode (2)
  --level N             play level N of the mode
  --level-file PATH     play the level in this file in place of a shipped one
  --store PATH          keep the saved progress in this file
  --lang zh|en          speak Chinese or English (default: the language chosen in the
                        settings, else the system's; Chinese with --screenshot)
  --ads-config PATH     advertising settings read over the shipped ones, in place of
                        the user's own (a --screenshot reads the user's only so)
  --window WxH          window size in screen points (default 540x960)
  --fullscreen          the whole screen
  --seed N              seed of the game's random numbers (default 1)
  --print-cell-pixels   tell on standard output where the board's cells and the
                        result panel's buttons are, in window points from the top left
  --print-ui-pixels     tell on standard output where every control that takes a press
                        is, by its path of object names, whenever that changes
  --frames N            quit after N turns of the frame loop (drawn, or idle)
  --print-first-frame   tell on standard output when the first frame was shown
                        (seconds of the system's steady clock)

With --screenshot:
  --screen WxH          the picture's size in pixels (default 1080x1920)
  --seconds T           game time before the picture (default: until play opens)
  --tap ROW,COL[@T]     tap a cell first, when the board rests (or T seconds after
                        play opened); may be given more than once
  --click PATH[@T]      click the interface element whose path of object names
                        ends with PATH (e.g. menuBtn); with --tap, in the order given
  --max-seconds S       the longest wait for play to open or the board to rest (30)

  --version             the game's version
  --help                this text
)";

// A bad option: one line on standard error, exit status 2.
int Bad(const std::string& what) {
  ::cli::Say("arrowcubes: " + what);
  return 2;
}

// The tools that prove levels play them through the game, whose wins write
// progress and whose start reads the advertising settings: neither may be the
// player's.
template <class Run>
int Headless(Run run, int argc, char** argv) {
  // Both replacements have to be in place before run starts. temp is a local, so it goes only
  // after run has returned its status.
  AdSettings::SetUserFile({});
  setup::TempStore temp("arrowcubes-tool");
  eng::Store::Instance().Open(temp.file());
  return run(argc, argv);
}

}  // namespace

int Main(int argc, char** argv) {
  // A tool's name counts only as the first argument. sim is called without Headless, so its store
  // and advertising settings are left to RunSim.
  if (argc > 1 && std::strcmp(argv[1], "sim") == 0) return ::cli::RunSim(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "solve") == 0) return Headless(::cli::RunSolve, argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "generate") == 0) return Headless(::cli::RunGenerate, argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "levels") == 0) return Headless(::cli::RunLevels, argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "daily") == 0) return Headless(::cli::RunDaily, argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--pieces-sheet") == 0) {
    // argv[2] is looked at only when argc is 3, so a missing path is refused before it could be
    // read.
    if (argc != 3 || argv[2][0] == 0) return Bad("--pieces-sheet needs a path and nothing else");
#if ARROWCUBES_WITH_WINDOW
    std::string why;
    int rc = platform::PieceSheet::Write(argv[2], &why);
    if (rc != 0) ::cli::Say("arrowcubes: " + why);
    return rc;
#else
    std::fprintf(stderr, "arrowcubes: this build has no window front end to draw with\n");
    return 1;
#endif
  }

  std::vector<std::string> args(argv + 1, argv + argc);
  ::cli::LevelOptions level;
  std::string screenshot;
  // frames 0 and, below, seconds -1 stand for not given. --seconds 0 is thus a real value and is
  // refused without --screenshot.
  int windowW = 540, windowH = 960, frames = 0;
  long long seed = 1;
  bool fullscreen = false, printCells = false, printUi = false, printFirst = false, dtGiven = false;
  float seconds = -1;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Moves i on to the option's value and returns it; the loop's own ++i then passes over it.
      // For --frames 10 at i = 0 it returns args[1], and the next turn starts at i = 2. a still
      // refers to the option, so messages name that and not the value.
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw ::cli::UsageError(a + " needs a value");
        return args[++i];
      };
      // Answered where it stands: a bad option before it has already ended the run with 2, and
      // what follows it is not read.
      if (a == "--help" || a == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      }
      if (a == "--version") {
        std::printf("arrowcubes %s\n", ARROWCUBES_VERSION);
        return 0;
      }
      // Noted before the shared level parser sees the option, so that it can be refused after the
      // loop with a message of its own.
      if (a == "--dt") dtGiven = true;
      if (::cli::ParseLevelOption(args, i, level)) continue;
      if (a == "--fullscreen") {
        fullscreen = true;
      } else if (a == "--print-cell-pixels") {
        printCells = true;
      } else if (a == "--print-ui-pixels") {
        printUi = true;
      } else if (a == "--print-first-frame") {
        printFirst = true;
      } else if (a == "--window") {
        ::cli::ParseSize(a, value(), windowW, windowH);
      } else if (a == "--seed") {
        seed = ::cli::ParseInt(a, value(), 0, 2147483647);
      } else if (a == "--frames") {
        frames = ::cli::ParseInt(a, value(), 1, 1000000000);
      } else if (a == "--seconds") {
        seconds = ::cli::ParseSeconds(a, value(), 0, 3600);
      } else if (a == "--screenshot") {
        screenshot = value();
        // An empty path would read as no screenshot at all further down and open a window instead.
        if (screenshot.empty()) throw ::cli::UsageError("--screenshot needs a path");
      } else if (a == "sim") {
        throw ::cli::UsageError("sim comes first: arrowcubes sim ...");
      } else {
        throw ::cli::UsageError("unknown option \"" + a + "\" (arrowcubes --help lists them)");
      }
    }
    // These checks wait until the whole line is read, so the order of options doesn't matter:
    // --tap may stand before or after the --screenshot it needs.
    if (level.level && level.levelFile) throw ::cli::UsageError("give --level or --level-file, not both");
    // The window runs in real time at its own fixed step.
    if (dtGiven) throw ::cli::UsageError("--dt is for arrowcubes sim");
    if (screenshot.empty() && !level.taps.empty()) throw ::cli::UsageError("--tap and --click are for --screenshot and sim");
    if (screenshot.empty() && seconds >= 0) throw ::cli::UsageError("--seconds is for --screenshot");
    if (screenshot.empty() && level.zoom) throw ::cli::UsageError("--zoom is for --screenshot and sim");
    ::cli::CheckTapTimes(level);
  } catch (const ::cli::UsageError& e) {
    return Bad(e.what());
  }

  // A picture drawn without a display is a headless run: it reads the user's
  // settings only when named.
  if (level.adsConfig)
    AdSettings::SetUserFile(*level.adsConfig);
  else if (!screenshot.empty())
    AdSettings::SetUserFile({});

#if ARROWCUBES_WITH_WINDOW
  platform::GameLaunch g;
  g.mode = level.mode;
  // 0 stands for no --level given.
  g.level = level.level.value_or(0);
  g.levelFile = level.levelFile;
  if (level.store) g.store = *level.store;
  g.windowWidth = windowW;
  g.windowHeight = windowH;
  g.fullscreen = fullscreen;
  g.seed = static_cast<uint64_t>(seed);
  g.maxFrames = frames;
  g.printCellPixels = printCells;
  g.printUiPixels = printUi;
  g.printFirstFrame = printFirst;
  g.lang = level.lang;
  // A plain window run turns cards on by itself; with --screenshot, --print-cell-pixels or
  // --print-ui-pixels they have to be asked for through level.cards.
  g.cards = level.cards || (screenshot.empty() && !printCells && !printUi);
  // A zoom gets here only with a picture, as a window run with one was refused above.
  if (level.zoom) {
    g.zoom = level.zoom->factor;
    g.zoomRow = level.zoom->row;
    g.zoomCol = level.zoom->col;
  }
  g.screenshot = screenshot;
  g.screenWidth = level.screenWidth;
  g.screenHeight = level.screenHeight;
  g.seconds = seconds;
  g.maxSeconds = level.maxSeconds;
  // A tap given with @2 goes on with time 2, one without a time with -1.0. Taps and clicks share
  // this list, so the order they were read in is kept.
  for (const ::cli::Tap& t : level.taps) g.taps.push_back({t.row, t.col, t.at ? *t.at : -1.0, t.uiPath});
  return screenshot.empty() ? platform::WindowedGame::Run(g) : platform::WindowedGame::Screenshot(g);
#else
  (void)windowW, (void)windowH, (void)frames, (void)seed, (void)fullscreen, (void)printCells, (void)printFirst;
  (void)printUi;
  // The options were checked in this build too, so a bad one has given 2 by now and a good line
  // ends with this message and 1.
  std::fprintf(stderr,
               "arrowcubes: the window is not built (this is a headless build); "
               "arrowcubes sim plays a level without it\n");
  return 1;
#endif
}

}  // namespace arrowcubes::cli
