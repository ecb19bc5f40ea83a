/*
 * Draws random candidate levels and keeps those that pass a chain of filters. RunGenerate turns
 * the command line into GenerateOptions, lets GenerateLevels do the search, then writes each kept
 * level with a report line. The filters run in a fixed order: board already taken, figures of the
 * winning line, joints between rooms, random play, player models, replay in the game. A candidate
 * that fails one goes no further but still uses up a try. One random generator feeds all
 * candidates, so each depends on the draws before it.
 */
#include "app/cli/Generate.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/cli/Say.h"
#include "app/cli/Solve.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace cli {

// Both MeasureLevel calls for a candidate take their limits from here, so they search under the
// same bounds.
model::SearchLimits SearchLimitsOf(const GenerateOptions& o) {
  model::SearchLimits l;
  l.maxStates = o.maxStates;
  l.maxBytes = o.maxBytes;
  l.maxSeconds = o.maxSeconds;
  return l;
}

namespace {

// True once one of these options leaves its default. With all of them at the default,
// GenerateLevels skips MeasurePlayers, and the report has no look-ahead figures to print.
bool PlayersAsked(const GenerateOptions& o) {
  return o.minLookAheadPct > 0 || o.maxLookAheadPct < 100 || o.noFreeRoom || o.maxRoomsApart < 1000;
}

}  // namespace

// Returns the levels in the order found, at most o.count of them and fewer when o.tries runs out
// first, so the caller has to compare the size.
std::vector<GeneratedLevel> GenerateLevels(const GenerateOptions& o, const std::vector<std::string>& avoid) {
  std::vector<GeneratedLevel> out;
  // Holds the canonical boards of `avoid` and of the levels kept so far. Rejected boards are not
  // added: one that is drawn again is measured again, with other playouts.
  std::set<std::string> seen(avoid.begin(), avoid.end());
  eng::Random rng(o.seed);
  model::ArrowRecipe recipe = o.arrow;
  // A pair bigger than the player models' graph would not pass anyway.
  recipe.pairStates = std::min(recipe.pairStates, o.maxBoards);
  for (int t = 0; t < o.tries && static_cast<int>(out.size()) < o.count; ++t) {
    // The number moves on only when a level is kept, so the kept levels are numbered without
    // holes. RunGenerate counts the same way for its file names.
    const int level = o.firstLevel + static_cast<int>(out.size());
    const std::string text = o.mode == 2 ? MakeLightCandidate(o.light, rng, level) : MakeArrowCandidate(recipe, rng, level);
    const std::string canon = CanonicalBoard(text, o.mode);
    if (seen.count(canon)) continue;
    // No playouts yet: the filters that follow need only the search result, and most of the random
    // play would be spent on boards they reject.
    LevelMeasure m = MeasureLevel(text, o.mode, 0, 0, SearchLimitsOf(o));
    // With par 7 and 5 groups at the start the extra is 2, which passes a minExtra of 2 but not of
    // 3.
    if (!m.won || m.par < o.minPar || m.par > o.maxPar || m.par - m.groups < o.minExtra) continue;
    bool usesAll = true;
    // Every word asked for must have its counter above zero on the solver's line. A word other
    // than these three can never be met and would reject every candidate, which is why RunGenerate
    // checks the list beforehand.
    for (const std::string& u : o.uses)
      usesAll = usesAll && ((u == "knock" && m.knockKills > 0) || (u == "crush" && m.crushes > 0) ||
                            (u == "chain" && m.chained > 0));
    if (!usesAll) continue;
    model::RoomJoints joints;
    // Joints exist only between the rooms of an arrow board, so light mode passes this block
    // untouched and keeps an empty RoomJoints.
    if (o.mode == 1 && (o.jointNeeded || o.noFreeRoom)) {
      joints = model::MeasureJoints(model::ParseArrowLevel(text, "level"), o.maxStates);
      if (o.jointNeeded && !joints.AllNeeded()) continue;
      bool freeApart = false;
      // One part that is free when played apart is enough to reject the level under noFreeRoom.
      for (const model::JointPart& p : joints.parts) freeApart = freeApart || p.freeApart;
      if (o.noFreeRoom && freeApart) continue;
    }
    // Runs the search again, this time with the playouts, and replaces the first measure. Adding t
    // to the seed gives each try its own random play while the whole run stays repeatable.
    m = MeasureLevel(text, o.mode, o.playouts, o.seed + static_cast<uint64_t>(t), SearchLimitsOf(o));
    // Rounded to the nearest whole percent, as in the report: a share of 0.375 gives 37.5 and
    // counts as 38. Both bounds are inclusive.
    const int pct = static_cast<int>(100.0 * m.randomShare() + 0.5);
    if (pct < o.minRandomPct || pct > o.maxRandomPct) continue;
    model::LevelPlayers players;
    if (PlayersAsked(o)) {
      // Counting the rooms comes before MeasurePlayers, so a board with too many separate rooms
      // never has its player figures worked out.
      if (o.mode == 1 && static_cast<int>(model::ArrowRooms(model::ParseArrowLevel(text, "level")).size()) > o.maxRoomsApart)
        continue;
      players = MeasurePlayers(text, o.mode, o.maxBoards);
      // Figures from a graph that is not complete cannot be held against the percent bounds, so
      // such a level is dropped. Raising maxBoards lets bigger boards through.
      if (!players.level.complete) continue;
      const int ahead = static_cast<int>(100.0 * players.level.lookAhead + 0.5);
      if (ahead < o.minLookAheadPct || ahead > o.maxLookAheadPct) continue;
      bool free = false;
      // A chance of 1 means that random taps win the room with certainty.
      for (const model::PlayerChances& r : players.rooms) free = free || r.random >= 1;
      if (o.noFreeRoom && free) continue;
    }
    // The model found the line; the game has the last word.
    if (!PlayWins(text, m.line, o.mode)) {
      eng::Log::Write("generate: a line of the search model does not win in the game; level passed over");
      continue;
    }
    // Recorded only after the last filter, so that `seen` gains just the boards that are really
    // handed out.
    seen.insert(canon);
    out.push_back({text, m, players, joints});
  }
  return out;
}

namespace {

void ParseRecipeSize(const std::string& a, const std::string& v, int& rows, int& cols) {
  ParseSize(a, v, rows, cols);
  // The bound is checked after ParseSize has stored the values, so rows and cols may hold a
  // rejected size when this throws; RunGenerate then gives up the whole run.
  if (rows > 21 || cols > 21) throw UsageError(a + ": a board has at most 21 rows and columns");
}

constexpr const char* kHelp = R"(usage: arrowcubes generate [options]
  --mode 1|2            arrow mode (1, default) or light mode (2)
  --size RxC            board rows and columns (up to 21x21)
  arrow mode:  --groups N --max-group N --walls N --moving-walls N --bombs N --facing N
               --rooms RxC (rooms walled apart; the counts are then per room)
               --room-extra N (each room alone is won with N taps more than its groups)
               (--facing: pairs of groups set face to face on a line)
               --gaps N (openings in each wall between rooms) --wall-bombs N (bombs
               beside the walls between rooms, per room) --cross-gaps N (openings
               each joining just two rooms): rooms that meet
               --max-rooms-apart N (rooms that can never meet, at most)
               --no-free-room (no room that every order of taps wins, nor a walled
               room of a joined pair played apart)
               --pairs (rooms joined two by two: each pair one puzzle, the pairs apart)
               --pair-gaps N (openings in the wall of each pair) --pair-bombs N (bombs
               beside it) --aimed N (pieces per pair in line with an opening, pointing
               through it: moving walls or cubes)
               --joint-needed (every walled room joined to another, and the rooms of
               each joined part, played apart with the openings walled up, are not
               won, or won in another number of taps)
  light mode:  --cubes N --dark N --camp3 N --camp4 N --camp5 N
  --min-par N --max-par N     the fewest taps that win
  --min-extra N               par less the groups at the start
  --min-random P --max-random P   percent of random tap orders that win
  --min-look-ahead P --max-look-ahead P   percent chance of the player who looks
                        3 taps ahead (exact, over every board)
  --max-boards N        boards of a room's graph for the player models (2000000)
  --uses LIST           what the shortest line must make happen, of knock (a cube
                        knocked into a wall), crush (run over by a moving wall),
                        chain (a bomb set off by another), comma-separated
  --playouts N          random tap orders tried per level (200)
  --max-states N        boards the solver may hold per level (200000)
  --max-memory MB       memory the solver may hold per level (384)
  --max-seconds S       wall clock of the solver per level (no limit)
  --seed N --count N --tries N --first N (the number of the first level)
  --out DIR             write DIR/mapN.csv (else the levels go to standard output)
  --lines FILE          add each level's winning line to FILE as "N: ROW,COL ..."
)";

}  // namespace

// Expects the subcommand in argv[1]. Returns 0 when all levels asked for were found, 1 when there
// are fewer, and 2 for a bad option or a file that cannot be written. Files written before such a
// failure stay on disk.
int RunGenerate(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  GenerateOptions o;
  std::string outDir, linesFile;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // `a` stays bound to the option's own name, so ParseInt can still name the option in an
      // error after its value has been fetched.
      auto value = [&]() -> const std::string& { return OptionValue(args, i); };
      auto num = [&](int lo, int hi) { return ParseInt(a, value(), lo, hi); };
      if (a == "--help" || a == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
      } else if (a == "--mode") o.mode = num(1, 2);
      else if (a == "--size") {
        const std::string& v = value();
        // Both recipes get the size because --mode may come later on the command line than --size.
        ParseRecipeSize(a, v, o.arrow.rows, o.arrow.cols);
        ParseRecipeSize(a, v, o.light.rows, o.light.cols);
      } else if (a == "--groups") o.arrow.groups = num(1, 200);
      else if (a == "--max-group") o.arrow.maxGroupSize = num(1, 20);
      else if (a == "--walls") o.arrow.walls = num(0, 200);
      else if (a == "--moving-walls") o.arrow.movingWalls = num(0, 100);
      else if (a == "--bombs") o.arrow.bombs = num(0, 100);
      else if (a == "--facing") o.arrow.facing = num(0, 50);
      else if (a == "--gaps") o.arrow.gaps = num(0, 20);
      else if (a == "--wall-bombs") o.arrow.wallBombs = num(0, 20);
      else if (a == "--cross-gaps") o.arrow.crossGaps = num(0, 20);
      else if (a == "--max-rooms-apart") o.maxRoomsApart = num(1, 1000);
      else if (a == "--no-free-room") o.noFreeRoom = true;
      else if (a == "--pairs") o.arrow.pairs = true;
      else if (a == "--pair-gaps") o.arrow.pairGaps = num(0, 20);
      else if (a == "--pair-bombs") o.arrow.pairBombs = num(0, 20);
      else if (a == "--aimed") o.arrow.aimed = num(0, 20);
      else if (a == "--joint-needed") o.jointNeeded = o.arrow.pairNeeded = true;
      else if (a == "--min-look-ahead") o.minLookAheadPct = num(0, 100);
      else if (a == "--max-look-ahead") o.maxLookAheadPct = num(0, 100);
      else if (a == "--max-boards") o.maxBoards = num(1, 100000000);
      else if (a == "--room-extra") o.arrow.roomMinExtra = num(0, 20);
      else if (a == "--rooms") {
        ParseSize(a, value(), o.arrow.roomRows, o.arrow.roomCols);
        if (o.arrow.roomRows > 7 || o.arrow.roomCols > 7) throw UsageError(a + ": at most 7x7 rooms");
      }
      else if (a == "--cubes") o.light.cubes = num(1, 441);
      else if (a == "--dark") o.light.dark = num(0, 441);
      else if (a == "--camp3") o.light.camp3 = num(0, 441);
      else if (a == "--camp4") o.light.camp4 = num(0, 441);
      else if (a == "--camp5") o.light.camp5 = num(0, 441);
      else if (a == "--min-par") o.minPar = num(0, 1000);
      else if (a == "--max-par") o.maxPar = num(0, 1000);
      else if (a == "--min-extra") o.minExtra = num(-1000, 1000);
      else if (a == "--min-random") o.minRandomPct = num(0, 100);
      else if (a == "--max-random") o.maxRandomPct = num(0, 100);
      else if (a == "--playouts") o.playouts = num(1, 100000);
      else if (a == "--max-states") o.maxStates = num(1, 100000000);
      else if (a == "--max-memory") o.maxBytes = static_cast<size_t>(num(1, 3072)) << 20;
      else if (a == "--max-seconds") o.maxSeconds = num(1, 86400);
      else if (a == "--seed") o.seed = static_cast<uint64_t>(num(0, 2147483647));
      else if (a == "--count") o.count = num(1, 1000);
      else if (a == "--tries") o.tries = num(1, 100000000);
      else if (a == "--first") o.firstLevel = num(1, 1000000);
      else if (a == "--out") outDir = value();
      else if (a == "--lines") linesFile = value();
      else if (a == "--uses") {
        std::string list = value();
        // Running while `at` is no greater than the size makes an empty last word visible. For
        // "knock,chain" the words start at 0 and 6, then `at` becomes 12 and the loop ends;
        // "knock," yields an empty word at 6, which is refused. A repeated --uses adds to the
        // list.
        for (size_t at = 0; at <= list.size();) {
          const size_t comma = std::min(list.find(',', at), list.size());
          const std::string u = list.substr(at, comma - at);
          if (u != "knock" && u != "crush" && u != "chain")
            throw UsageError("--uses: \"" + u + "\" is not knock, crush or chain");
          o.uses.push_back(u);
          at = comma + 1;
        }
      }
      else throw UsageError("unknown option \"" + a + "\" (arrowcubes generate --help lists them)");
    }
    // The ranges are compared only after all options are read, so their order does not matter. A
    // reversed range would let nothing pass and burn every try.
    if (o.minPar > o.maxPar) throw UsageError("--min-par is above --max-par");
    if (o.minRandomPct > o.maxRandomPct) throw UsageError("--min-random is above --max-random");
    if (o.minLookAheadPct > o.maxLookAheadPct) throw UsageError("--min-look-ahead is above --max-look-ahead");
    // Checked before the search starts, because opening a file does not create its folder and a
    // long run would otherwise end in a write error.
    if (!outDir.empty() && !std::filesystem::is_directory(outDir)) throw UsageError(outDir + " is not a folder");
  } catch (const UsageError& e) {
    Say(std::string("arrowcubes generate: ") + e.what());
    return 2;
  }
  eng::Log::SetEcho(false);
  const std::vector<GeneratedLevel> levels = GenerateLevels(o);
  for (size_t i = 0; i < levels.size(); ++i) {
    const GeneratedLevel& g = levels[i];
    // Must match the number GenerateLevels put into the header line of the text, or file name and
    // content would disagree.
    const int n = o.firstLevel + static_cast<int>(i);
    if (!outDir.empty()) {
      const std::string path = outDir + "/map" + std::to_string(n) + ".csv";
      // Binary mode keeps the line feeds as they are on Windows. An existing map file of the same
      // number is replaced.
      std::ofstream f(path, std::ios::binary);
      f << g.text;
      if (!f) {
        Say("arrowcubes generate: cannot write " + path);
        return 2;
      }
    } else {
      std::printf("%s\n", g.text.c_str());
    }
    if (!linesFile.empty()) {
      // Opened for appending, so lines from earlier runs stay in the file and several runs can
      // share it.
      std::ofstream f(linesFile, std::ios::binary | std::ios::app);
      f << n << ": " << LineText(g.measure.line) << "\n";
      if (!f) {
        Say("arrowcubes generate: cannot write " + linesFile);
        return 2;
      }
    }
    std::string players;
    // Empty when no constraint asked for the player models; the report then leaves these figures
    // out.
    if (!g.players.rooms.empty()) {
      char buf[120];
      std::snprintf(buf, sizeof buf, ", look-ahead %.1f%%, rooms %zu", 100 * g.players.level.lookAhead,
                    g.players.rooms.size());
      players = buf;
    }
    for (const model::JointPart& p : g.joints.parts)
      players += ", joined " + std::to_string(p.rooms) + " rooms: par " + std::to_string(p.par) + ", apart " +
                 (p.apartWon ? "par " + std::to_string(p.apartPar) : std::string("no win"));
    std::printf("level %d: groups %d, par %d, pieces %d, random wins %d%%, states %ld, line %s%s\n", n, g.measure.groups,
                g.measure.par, g.measure.pieces, static_cast<int>(100.0 * g.measure.randomShare() + 0.5), g.measure.states,
                LineText(g.measure.line).c_str(), players.c_str());
  }
  // The levels that were found have already been written by now; the code only tells a script that
  // the run fell short.
  if (static_cast<int>(levels.size()) < o.count) {
    std::fprintf(stderr, "arrowcubes generate: %zu of %d levels within %d tries\n", levels.size(), o.count, o.tries);
    return 1;
  }
  return 0;
}

}  // namespace cli
