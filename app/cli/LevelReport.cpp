/*
 * Measures each shipped level of both modes and turns the figures into a Markdown page and a
 * gnuplot picture. RunLevels reads the options, MeasureShippedLevels fills one ReportRow per level
 * on several threads, and ReportMarkdown and PlotData only format those finished rows. Rows stay
 * ordered by mode and then by level, and GoalsTable relies on that order to gather chapters.
 * DrawPlot writes the data and the script to a temporary folder and runs gnuplot as a child
 * process. ReadSolutions stands apart from this path and parses the files of known winning taps.
 */
#include "app/cli/LevelReport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "app/cli/Say.h"
#include "app/cli/Solve.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/WholeNumber.h"

namespace cli {

namespace {

// Only 2 selects the light mode folder; every other value falls back to the arrow mode one.
const char* Folder(int mode) { return mode == 2 ? "maps2" : "maps"; }

// Takes a share from 0 to 1, not a percentage: 0.125 becomes "12.5%". The rounding is for display
// only, so goals must be tested on the raw share.
std::string Pct(double share) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * share);
  return buf;
}

std::string Fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The test for zero comes first because the restart count divides by the chance, by the formula
// the report states: 0.25 gives 1 / 0.25 - 1, shown as "3.0".
std::string Restarts(double chance) {
  if (chance <= 0) return "never won";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", model::PlayerChances::Restarts(chance));
  return buf;
}

// Counts of zero are left out, so two knocked cubes and one chained bomb read "2 knocked, 1
// chained", and a line that makes none of these happen leaves the table cell empty.
std::string LineUses(const LevelMeasure& m) {
  std::string s;
  auto add = [&](int n, const char* what) {
    if (n > 0) s += (s.empty() ? "" : ", ") + std::to_string(n) + " " + what;
  };
  add(m.knockKills, "knocked");
  add(m.crushes, "crushed");
  add(m.chained, "chained");
  return s;
}

// Running totals of one chapter. The defaults are the neutral starts for what GoalsTable does with
// them: a maximum grows from 0, a minimum shrinks from 1, and jointsNeeded stays true until a
// level breaks it. GoalsTable also fills the struct by position, so adding or moving a field means
// changing that brace list too.
struct ChapterFigures {
  int mode = 1, chapter = 1;
  // meanAhead holds the plain sum while rows are being gathered and becomes a mean only when
  // GoalsTable divides it by levels.
  double meanAhead = 0, mostAhead = 0, leastRandom = 1;
  size_t mostRooms = 0, levels = 0;
  bool freeRoom = false, bigBoard = false, jointsNeeded = true;
  std::set<std::string> makeups;
};

// The goals each chapter is built to, checked on the figures measured now.
std::string GoalsTable(const std::vector<ReportRow>& rows) {
  // One entry per run of rows with the same mode and chapter, in the order the rows arrive.
  std::vector<ChapterFigures> chapters;
  for (const ReportRow& r : rows) {
    // Ten levels make a chapter: level 10 gives 9 / 10 + 1 = 1, and level 11 gives 10 / 10 + 1 =
    // 2.
    const int ch = (r.level - 1) / 10 + 1;
    // Only the last entry is compared, so rows of one chapter must stand together; scattered rows
    // would open the same chapter twice and split its figures.
    if (chapters.empty() || chapters.back().mode != r.mode || chapters.back().chapter != ch)
      chapters.push_back({r.mode, ch, 0, 0, 1, 0, 0, false, false, true, {}});
    // The reference is taken after the push_back above, which may move the entries; one taken
    // earlier could dangle.
    ChapterFigures& c = chapters.back();
    const model::PlayerChances& p = r.players.level;
    c.meanAhead += p.lookAhead;
    c.mostAhead = std::max(c.mostAhead, p.lookAhead);
    c.leastRandom = std::min(c.leastRandom, p.random);
    c.mostRooms = std::max(c.mostRooms, r.players.rooms.size());
    // A room that any order wins counts against the chapter only when the level has other rooms.
    // With a single room, that room is the whole board and this goal does not concern it.
    for (const model::PlayerChances& room : r.players.rooms) c.freeRoom = c.freeRoom || (r.players.rooms.size() > 1 && room.random >= 1);
    for (const model::JointPart& part : r.joints.parts) c.freeRoom = c.freeRoom || part.freeApart;
    // One level whose joints are not all needed turns this false for the whole chapter.
    c.jointsNeeded = c.jointsNeeded && r.joints.AllNeeded();
    c.bigBoard = c.bigBoard || r.size == "18x18" || r.size == "21x21";
    // Arrow mode rows carry no make-up. Skipping the empty text keeps it from counting as a
    // make-up of its own; the set drops repeats.
    if (!r.makeup.empty()) c.makeups.insert(r.makeup);
    ++c.levels;
  }
  std::string s = "\n## Goals by chapter\n\nChecked on the figures above (look-ahead: the look-ahead player's chance).\n\n"
                  "| Mode | Chapter | Goal | Met |\n|---|---|---|---|\n";
  auto row = [&](const ChapterFigures& c, const std::string& goal, bool met) {
    s += "| " + std::to_string(c.mode) + " | " + std::to_string(c.chapter) + " | " + goal + " | " + (met ? "yes" : "no") + " |\n";
  };
  for (size_t i = 0; i < chapters.size(); ++i) {
    // A non-const reference, because the mean is stored back: the next chapter reads it through
    // `before` and must find a mean there, not a sum. The division is sound since an entry is
    // created only together with its first level.
    ChapterFigures& c = chapters[i];
    c.meanAhead /= static_cast<double>(c.levels);
    // Null for the first chapter of each mode, so light mode is never compared with the last arrow
    // chapter. If a chapter has no levels, this is the nearest earlier one that has some, which is
    // why the goal's text prints its number.
    const ChapterFigures* before = i > 0 && chapters[i - 1].mode == c.mode ? &chapters[i - 1] : nullptr;
    if (c.mode == 1 && c.chapter == 1) {
      // Stays null when level 10 was not measured; the goal then shows "?" and counts as not met.
      const ReportRow* last = nullptr;
      for (const ReportRow& r : rows)
        if (r.mode == 1 && r.level == 10) last = &r;
      row(c, "its last level can be lost (random " + (last ? Pct(last->players.level.random) : std::string("?")) + ")",
          last && last->players.level.random < 1);
      // The opening arrow chapter has this one goal; the look-ahead and room goals below are
      // skipped for it.
      continue;
    }
    // The comparison uses the exact figure while the text shows a rounded one: 0.7996 prints as
    // 80.0% and still meets "under 80%".
    if (c.mode == 1 && c.chapter <= 3)
      row(c, "look-ahead under 80% on every level (most " + Pct(c.mostAhead) + ")", c.mostAhead < 0.8);
    if (c.mode == 1 && c.chapter >= 4) {
      row(c, "look-ahead at most 60% on any level (most " + Pct(c.mostAhead) + ")", c.mostAhead <= 0.6);
      row(c, "look-ahead at most a third on average (" + Pct(c.meanAhead) + ")", c.meanAhead <= 1.0 / 3);
    }
    if (c.mode == 2 && (c.chapter == 2 || c.chapter == 3))
      row(c, "at least four make-ups of size and camps (" + std::to_string(c.makeups.size()) + ")", c.makeups.size() >= 4);
    if (before)
      row(c, "harder than chapter " + std::to_string(before->chapter) + " (mean look-ahead " + Pct(c.meanAhead) +
                 " below " + Pct(before->meanAhead) + ")",
          c.meanAhead < before->meanAhead);
    // Chapters whose levels all have at most one room get no row here, rather than a goal met for
    // want of rooms.
    if (c.mostRooms > 1) row(c, "no room that any order wins", !c.freeRoom);
    if (c.bigBoard) {
      row(c, "at most four rooms apart (most " + std::to_string(c.mostRooms) + ")", c.mostRooms <= 4);
      row(c, "on every level each walled room shares a puzzle with another, and each such puzzle needs its joint "
             "(played apart, its rooms are not won, or in another number of taps)",
          c.jointsNeeded);
    }
  }
  return s;
}

}  // namespace

// Fails on the first malformed entry instead of skipping it. If a level is listed twice, the later
// line replaces the earlier one.
std::map<int, std::vector<Tap>> ReadSolutions(int mode) {
  const std::string path = std::string(Folder(mode)) + "/solutions.txt";
  std::map<int, std::vector<Tap>> out;
  std::istringstream in(eng::Assets::LoadFile(path));
  std::string line;
  // n counts blank and comment lines too, so the number in an error is the one an editor shows.
  for (int n = 1; std::getline(in, line); ++n) {
    // getline leaves the carriage return of a file with Windows line ends; it is dropped here so
    // that it does not reach the tap parser.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A comment needs its '#' in the first column. The blank test comes first, so line[0] is read
    // only on a line that has text.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    const std::string where = path + " line " + std::to_string(n);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) throw eng::Error(where + ": no \"N:\" before the taps");
    int level = 0;
    // The option parsers report through UsageError, which is meant for the command line. It is
    // turned into eng::Error here so that the message names the file and line.
    try {
      level = ParseInt("level", line.substr(0, colon), 1, 1000000);
      out[level] = ParseLine(line.substr(colon + 1));
    } catch (const UsageError& e) {
      throw eng::Error(where + ": " + e.what());
    }
    if (out[level].empty()) throw eng::Error(where + ": level " + std::to_string(level) + " has no taps");
  }
  return out;
}

std::vector<int> ShippedLevels(int mode) {
  std::vector<int> out;
  // regex_match must cover the whole file name, so "map12.csv" counts while "map12.csv.bak" does
  // not.
  std::regex name("map([0-9]+)\\.csv");
  for (const auto& e : std::filesystem::directory_iterator(eng::Assets::Root() / Folder(mode))) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    if (!std::regex_match(file, m, name)) continue;
    int level = 0;
    // A number too long for an int is no level of ours, like one above 1000.
    if (eng::ParseWholeNumber(m[1].str(), level) && level <= 1000) out.push_back(level);
  }
  // A directory is listed in no particular order. Sorting the numbers, not the names, puts level 2
  // before level 10 and gives the order that GoalsTable needs.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<ReportRow> MeasureShippedLevels() {
  // Both vectors are filled completely before a thread starts. They do not grow afterwards, so the
  // references the workers hold stay valid, and texts[i] belongs to rows[i].
  std::vector<ReportRow> rows;
  std::vector<std::string> texts;
  for (int mode = 1; mode <= 2; ++mode)
    for (int level : ShippedLevels(mode)) {
      ReportRow r;
      r.mode = mode;
      r.level = level;
      rows.push_back(r);
      // Files are loaded here on the calling thread, so a failed load throws straight to the
      // caller before there are threads to join.
      texts.push_back(eng::Assets::LoadFile(LocalData::PathFor(mode == 2 ? "map2" : "map", level)));
    }
  // The levels measure on their own (the models share nothing), so on as many
  // threads as there are cores; the first error stops the rest.
  std::atomic<size_t> next{0};
  std::mutex failed;
  std::exception_ptr error;
  // Each worker claims an index with the atomic counter and writes only to that row, so the rows
  // need no lock. The result does not depend on which thread measures which level.
  auto work = [&] {
    for (size_t i = next++; i < rows.size(); i = next++) {
      ReportRow& r = rows[i];
      const std::string& text = texts[i];
      const int mode = r.mode;
      try {
        r.size = SizeText(text, mode);
        r.mechanics = Mechanics(text, mode);
        // The seed comes from mode and level alone, for example 2012 for level 12 of light mode,
        // so neither thread timing nor the presence of other levels changes the playouts. The last
        // argument caps the boards of the search.
        r.measure = MeasureLevel(text, mode, kReportPlayouts, static_cast<uint64_t>(mode * 1000 + r.level), 20000000);
        r.players = MeasurePlayers(text, mode, kReportMaxBoards);
        if (mode == 1) r.joints = model::MeasureJoints(model::ParseArrowLevel(text, "level"), kReportMaxBoards);
        if (mode == 2) {
          // The codes index this array directly, so they must lie in 0 to 5. Code 0 is counted but
          // left out of the make-up: a 4x4 board with eight cubes of camp 1 and two of camp 2
          // gives "4x4 8 2 0 0 0".
          int camps[6] = {};
          for (int code : model::ParseLightLevel(text, "level").codes) ++camps[code];
          r.makeup = r.size;
          for (int c = 1; c <= 5; ++c) r.makeup += " " + std::to_string(camps[c]);
        }
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is caught here
        // whatever its type. The lock lets only the first one be kept.
        std::lock_guard<std::mutex> lock(failed);
        if (!error) error = std::current_exception();
        // Moves the counter past the end so that no worker claims another level; levels already
        // being measured still run to their end.
        next = rows.size();
      }
    }
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  work();  // a web build without threads
#else
  std::vector<std::thread> threads;
  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1. Eight
  // is the upper bound.
  const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  // Starts at 1 because the calling thread works too: with four cores, three threads are added.
  for (unsigned t = 1; t < cores; ++t) threads.emplace_back(work);
  work();
  // Every thread must be joined before `error` and the rows are read, since those reads take no
  // lock.
  for (std::thread& t : threads) t.join();
#endif
  if (error) std::rethrow_exception(error);
  return rows;
}

namespace {

// What joins the walled rooms of a level, a part at a time: its par, and its
// rooms played apart.
std::string JointsText(const model::RoomJoints& j) {
  std::string s;
  for (const model::JointPart& p : j.parts) {
    // Parts are set apart by semicolons, as in "2 rooms: par 9, apart par 7; 3 rooms: par 12,
    // apart no win". An undecided part is tested first and shows "?", so it is not mistaken for
    // one that cannot be won.
    s += (s.empty() ? "" : "; ") + std::to_string(p.rooms) + " rooms: par " + std::to_string(p.par) + ", apart " +
         (!p.decided ? std::string("?") : p.apartWon ? "par " + std::to_string(p.apartPar) : std::string("no win"));
  }
  return s;
}

}  // namespace

std::string ReportMarkdown(const std::vector<ReportRow>& rows, const std::string& plotFile) {
  std::string s =
      "# The shipped levels, measured\n\n"
      "Written by `arrowcubes levels --report`; a test checks that these figures are the ones the tools measure "
      "now. *Par* is the fewest taps that win (found by `arrowcubes solve`); *groups* the arrow groups at the start (light mode: as pieces); *pieces* what can be tapped at the "
      "start (arrow mode: groups, moving-wall blocks, bombs; light mode: cubes that take a tap); *random wins* the "
      "share of " + std::to_string(kReportPlayouts) +
      " random tap orders that win (each tap a random piece whose tap changes the board, until won or nothing "
      "changes any more; light mode: a random cube that takes a tap, until won or lost), played on the search "
      "model, which is checked against the game; *states* the boards the solver visited; *the line* what the shortest line makes happen on the way "
      "(cubes knocked into a wall, cubes run over by a moving wall, bombs set off by another bomb).\n\n";
  // The link is the bare name it is given, so the picture is found when it lies in the same folder
  // as the page.
  if (!plotFile.empty()) s += "![The difficulty curve of both modes](" + plotFile + ")\n\n";
  s += "*Look-ahead*, *never-strand* and *random (exact)* are the exact win chances of three players over every "
       "board the level can reach, the parts of the board that never meet worked out apart and multiplied (*rooms*: "
       "those parts; walled rooms that meet through an opening or a bomb beside their wall are one part, a puzzle "
       "of its own): one who taps at random among the taps "
       "that change the board; one who looks " + std::to_string(model::kLookAheadTaps) +
       " taps ahead and never taps into a board that is then stuck whatever follows; one who never leaves a cube "
       "locked for good (groups that stop each other face to face with nothing to blast, crush or knock them; light "
       "mode: a dark cube with no neighbour). *Restarts* are 1 / chance - 1 for the look-ahead player. *Boards* are the "
       "boards of those graphs. *Late decisions* count the boards of the shortest line where a losing tap shows only two or more taps later. "
       "*Joined* tells, for each part of a board where walled rooms meet (through openings in their wall, or a bomb "
       "beside it) and make one puzzle, its par and the par of the same rooms played apart, the openings walled up and "
       "each room with the others' pieces taken away (no win: apart they cannot all be won). In "
       "light mode every tap takes one cube, so par is the cube count: the look-ahead chance stands in its place.\n\n";
  // Chapter by chapter.
  s += "## By chapter\n\n| Mode | Chapter | Levels | Mean par | Mean groups | Mean pieces | Mean random wins | "
       "Mean look-ahead | Most look-ahead | Mean never-strand | Mean late decisions | Most rooms | Most states |\n"
       "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (int mode = 1; mode <= 2; ++mode)
    for (int ch = 1; ch <= 11; ++ch) {
      std::vector<const ReportRow*> in;
      for (const ReportRow& r : rows)
        if (r.mode == mode && (r.level - 1) / 10 + 1 == ch) in.push_back(&r);
      // Skipping chapters without levels also keeps n below from being zero.
      if (in.empty()) continue;
      // par to late are sums divided by n when printed, except mostAhead, which is a maximum like
      // states and rooms.
      double par = 0, groups = 0, pieces = 0, share = 0, ahead = 0, mostAhead = 0, strand = 0, late = 0;
      long states = 0;
      size_t rooms = 0;
      for (const ReportRow* r : in) {
        par += r->measure.par;
        pieces += r->measure.pieces;
        groups += r->measure.groups;
        share += r->measure.randomShare();
        ahead += r->players.level.lookAhead;
        mostAhead = std::max(mostAhead, r->players.level.lookAhead);
        strand += r->players.level.neverStrand;
        late += r->players.level.lateDecisions;
        rooms = std::max(rooms, r->players.rooms.size());
        states = std::max(states, r->measure.states);
      }
      const double n = static_cast<double>(in.size());
      char buf[300];
      // The texts behind the c_str() calls are temporaries that live until this whole statement
      // ends, so they may be used inside the call but not kept. Par is "-" in light mode, where it
      // is just the cube count.
      std::snprintf(buf, sizeof buf, "| %d | %d | %zu | %s | %.1f | %.1f | %s | %s | %s | %s | %.1f | %zu | %ld |\n", mode,
                    ch, in.size(), mode == 2 ? "-" : Fixed(par / n).c_str(), groups / n, pieces / n,
                    Pct(share / n).c_str(), Pct(ahead / n).c_str(), Pct(mostAhead).c_str(), Pct(strand / n).c_str(),
                    late / n, rooms, states);
      s += buf;
    }
  s += GoalsTable(rows);
  s += "\n## Every level\n\n| Mode | Level | Size | Mechanics | Groups | Pieces | Par | Random wins | Random (exact) | "
       "Look-ahead | Restarts | Never-strand | Late decisions | Rooms | Boards | States | The line | Joined |\n"
       "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const ReportRow& r : rows) {
    const model::PlayerChances& p = r.players.level;
    // The exact chances hold only when the board graph was finished. Otherwise the cells show "?",
    // while the number of boards is still printed.
    const bool known = p.complete;
    // "no win" is tested before the mode, so a light level without a winning line says so instead
    // of showing "-".
    const std::string par = !r.measure.won ? std::string("no win") : r.mode == 2 ? std::string("-") : std::to_string(r.measure.par);
    s += "| " + std::to_string(r.mode) + " | " + std::to_string(r.level) + " | " + r.size + " | " + r.mechanics +
         " | " + std::to_string(r.measure.groups) + " | " + std::to_string(r.measure.pieces) + " | " + par + " | " +
         Pct(r.measure.randomShare()) + " | " + (known ? Pct(p.random) : "?") + " | " +
         (known ? Pct(p.lookAhead) : "?") + " | " + (known ? Restarts(p.lookAhead) : "?") + " | " +
         (known ? Pct(p.neverStrand) : "?") + " | " + (known ? std::to_string(p.lateDecisions) : "?") + " | " +
         std::to_string(r.players.rooms.size()) + " | " + std::to_string(p.boards) + " | " + std::to_string(r.measure.states) + " | " +
         LineUses(r.measure) + " | " + JointsText(r.joints) + " |\n";
  }
  return s;
}

// The order of the columns is bound to the "using" clauses of kPlotScript: 2 is the level, 3 par,
// 4 random playouts, 6 look-ahead, 7 never-strand and 8 exact random. Moving one here means
// changing the script.
std::string PlotData(const std::vector<ReportRow>& rows) {
  std::string s = "# mode level par random-win-percent states look-ahead-percent never-strand-percent exact-random-percent\n";
  for (int mode = 1; mode <= 2; ++mode) {
    for (const ReportRow& r : rows) {
      if (r.mode != mode) continue;
      char buf[120];
      const model::PlayerChances& p = r.players.level;
      std::snprintf(buf, sizeof buf, "%d %d %d %.1f %ld %.1f %.1f %.1f\n", r.mode, r.level, r.measure.par,
                    100.0 * r.measure.randomShare(), r.measure.states, 100.0 * p.lookAhead, 100.0 * p.neverStrand,
                    100.0 * p.random);
      s += buf;
    }
    // Two blank lines end a data set for gnuplot's "index". They are written even for a mode
    // without rows, so arrow mode stays index 0 and light mode index 1.
    s += "\n\n";  // one data block per mode
  }
  return s;
}

namespace {

// The paths come as arguments (ARG1, ARG2), never as text of the script.
constexpr const char* kPlotScript = R"gp(DATA = ARG1
PNG = ARG2
set terminal pngcairo size 1200,1200 font ",12"
set output PNG
set multiplot layout 3,1
set grid
set key outside right
set xlabel "level"
set yrange [0:105]
set xtics 10
set ylabel "arrow mode: wins (%)"
plot DATA index 0 using 2:6 with linespoints pt 7 ps 0.6 title "look-ahead 3", \
     DATA index 0 using 2:7 with linespoints pt 9 ps 0.6 title "never-strand", \
     DATA index 0 using 2:8 with linespoints pt 5 ps 0.5 title "random (exact)", \
     DATA index 0 using 2:4 with points pt 1 ps 0.6 title "random playouts"
set ylabel "light mode: wins (%)"
plot DATA index 1 using 2:6 with linespoints pt 7 ps 0.6 title "look-ahead 3", \
     DATA index 1 using 2:7 with linespoints pt 9 ps 0.6 title "never-strand", \
     DATA index 1 using 2:8 with linespoints pt 5 ps 0.5 title "random (exact)", \
     DATA index 1 using 2:4 with points pt 1 ps 0.6 title "random playouts"
set ylabel "par (fewest taps that win)"
set autoscale y
plot DATA index 0 using 2:3 with linespoints pt 7 ps 0.6 title "arrow mode", \
     DATA index 1 using 2:3 with linespoints pt 5 ps 0.6 title "light mode"
unset multiplot
)gp";

// Binary mode keeps the line ends as they are in the text. A file that cannot be opened leaves the
// stream failed, so the result is false.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return static_cast<bool>(f);
}

}  // namespace

bool DrawPlot(const std::vector<ReportRow>& rows, const std::string& png, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A folder of our own: a fixed name in the shared temporary folder could be
  // a link someone planted there.
  std::string dir = (fs::temp_directory_path(ec) / "arrowcubes-levels-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so from here on dir holds the name of the
  // folder really made.
  if (ec || !::mkdtemp(dir.data())) {
    why = std::string("cannot make a temporary folder for the plot: ") + std::strerror(errno);
    return false;
  }
  // Removes the folder on every way out of the function. The error_code form of remove_all is used
  // so that a failed removal does not throw from a destructor.
  struct Remove {
    std::string dir;
    ~Remove() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } remove{dir};
  const std::string data = dir + "/levels.dat", script = dir + "/levels.gp";
  if (!WriteFile(data, PlotData(rows)) || !WriteFile(script, kPlotScript)) {
    why = "cannot write the plot's data in " + dir;
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    why = std::string("cannot start gnuplot: ") + std::strerror(errno);
    return false;
  }
  // In the child, execvp returns only if gnuplot could not be started. _exit then leaves without
  // running destructors, so the child does not delete the folder the parent still owns.
  if (pid == 0) {
    const char* argv[] = {"gnuplot", "-c", script.c_str(), data.c_str(), png.c_str(), nullptr};
    ::execvp("gnuplot", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; only that case is tried again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // 127 is the code the child gives when execvp fails, which tells a missing gnuplot from one
    // that ran and failed.
    why = WIFEXITED(status) && WEXITSTATUS(status) == 127
              ? "gnuplot is not there to draw " + png + " (bash tools/deps.sh installs it)"
              : "gnuplot could not draw " + png;
    return false;
  }
  return true;
}

// Returns 0 on success or after the help text, and 2 on bad options, a level that cannot be
// measured, or a file that cannot be written or drawn. The arguments are taken from argv[2] on, so
// argc must be at least 2.
int RunLevels(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  bool report = false;
  std::string out = "docs/levels.md", plot = "docs/levels.png";
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Moves i on to the value, so the loop's own ++i then passes to the next option.
      auto value = [&]() -> const std::string& { return OptionValue(args, i); };
      if (a == "--report") report = true;
      else if (a == "--out") out = value();
      else if (a == "--plot") plot = value();
      else if (a == "--no-plot") plot.clear();
      else if (a == "--help" || a == "-h") {
        std::puts("usage: arrowcubes levels --report [--out docs/levels.md] [--plot docs/levels.png | --no-plot]\n"
                  "Measures every shipped level (of ./assets when there is one) and writes the table;\n"
                  "the plot is drawn with gnuplot.");
        return 0;
      } else throw UsageError("unknown option \"" + a + "\"");
    }
    if (!report) throw UsageError("give --report");
  } catch (const UsageError& e) {
    Say(std::string("arrowcubes levels: ") + e.what());
    return 2;
  }
  eng::Log::SetEcho(false);
  // Run from the repository's top folder, the report is of the levels there,
  // not of the copy beside the program that the last build made.
  if (std::filesystem::is_directory("assets/maps")) eng::Assets::SetRoot(std::filesystem::absolute("assets"));
  std::vector<ReportRow> rows;
  try {
    // Must come after SetRoot above, since both the list of levels and their texts are read from
    // the asset root.
    rows = MeasureShippedLevels();
  } catch (const eng::Error& e) {
    Say(std::string("arrowcubes levels: ") + e.what());
    return 2;
  }
  const std::string plotName = plot.empty() ? "" : std::filesystem::path(plot).filename().string();
  // The page is written before the plot is drawn, so if gnuplot fails the new table remains
  // although the command returns 2.
  if (!WriteFile(out, ReportMarkdown(rows, plotName))) {
    Say("arrowcubes levels: cannot write " + out);
    return 2;
  }
  std::printf("wrote %s (%zu levels)\n", out.c_str(), rows.size());
  if (plot.empty()) return 0;
  std::string why;
  if (!DrawPlot(rows, plot, why)) {
    Say("arrowcubes levels: " + why);
    return 2;
  }
  std::printf("drew %s\n", plot.c_str());
  return 0;
}

}  // namespace cli
