#include "app/cli/LevelReport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/cli/Say.h"
#include "app/cli/Solve.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/WholeNumber.h"

namespace cli {

namespace {

const char* Folder(int mode) { return mode == 2 ? "maps2" : "maps"; }

std::string Pct(double share) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * share);
  return buf;
}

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

}  // namespace

std::map<int, std::vector<Tap>> ReadSolutions(int mode) {
  const std::string path = std::string(Folder(mode)) + "/solutions.txt";
  std::map<int, std::vector<Tap>> out;
  std::istringstream in(eng::Assets::LoadFile(path));
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    const std::string where = path + " line " + std::to_string(n);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) throw eng::Error(where + ": no \"N:\" before the taps");
    int level = 0;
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
  std::regex name("map([0-9]+)\\.csv");
  for (const auto& e : std::filesystem::directory_iterator(eng::Assets::Root() / Folder(mode))) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    if (!std::regex_match(file, m, name)) continue;
    int level = 0;
    // A number too long for an int is no level of ours, like one above 1000.
    if (eng::ParseWholeNumber(m[1].str(), level) && level <= 1000) out.push_back(level);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<ReportRow> MeasureShippedLevels() {
  std::vector<ReportRow> rows;
  for (int mode = 1; mode <= 2; ++mode)
    for (int level : ShippedLevels(mode)) {
      const std::string text = eng::Assets::LoadFile(LocalData::PathFor(mode == 2 ? "map2" : "map", level));
      ReportRow r;
      r.mode = mode;
      r.level = level;
      r.size = SizeText(text, mode);
      r.mechanics = Mechanics(text, mode);
      r.measure = MeasureLevel(text, mode, kReportPlayouts, static_cast<uint64_t>(mode * 1000 + level), 20000000);
      rows.push_back(r);
    }
  return rows;
}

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
  if (!plotFile.empty()) s += "![The difficulty curve of both modes](" + plotFile + ")\n\n";
  // Chapter by chapter.
  s += "## By chapter\n\n| Mode | Chapter | Levels | Mean par | Mean groups | Mean pieces | Mean random wins | Most random wins | Most states |\n"
       "|---|---|---|---|---|---|---|---|---|\n";
  for (int mode = 1; mode <= 2; ++mode)
    for (int ch = 1; ch <= 11; ++ch) {
      std::vector<const ReportRow*> in;
      for (const ReportRow& r : rows)
        if (r.mode == mode && (r.level - 1) / 10 + 1 == ch) in.push_back(&r);
      if (in.empty()) continue;
      double par = 0, groups = 0, pieces = 0, share = 0, most = 0;
      long states = 0;
      for (const ReportRow* r : in) {
        par += r->measure.par;
        pieces += r->measure.pieces;
        groups += r->measure.groups;
        share += r->measure.randomShare();
        most = std::max(most, r->measure.randomShare());
        states = std::max(states, r->measure.states);
      }
      const double n = static_cast<double>(in.size());
      char buf[200];
      std::snprintf(buf, sizeof buf, "| %d | %d | %zu | %.1f | %.1f | %.1f | %s | %s | %ld |\n", mode, ch, in.size(),
                    par / n, groups / n, pieces / n, Pct(share / n).c_str(), Pct(most).c_str(), states);
      s += buf;
    }
  s += "\n## Every level\n\n| Mode | Level | Size | Mechanics | Groups | Pieces | Par | Random wins | States | The line |\n"
       "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const ReportRow& r : rows) {
    s += "| " + std::to_string(r.mode) + " | " + std::to_string(r.level) + " | " + r.size + " | " + r.mechanics +
         " | " + std::to_string(r.measure.groups) + " | " + std::to_string(r.measure.pieces) + " | " +
         (r.measure.won ? std::to_string(r.measure.par) : std::string("no win")) + " | " +
         Pct(r.measure.randomShare()) + " | " + std::to_string(r.measure.states) + " | " + LineUses(r.measure) + " |\n";
  }
  return s;
}

std::string PlotData(const std::vector<ReportRow>& rows) {
  std::string s = "# mode level par random-win-percent states\n";
  for (int mode = 1; mode <= 2; ++mode) {
    for (const ReportRow& r : rows) {
      if (r.mode != mode) continue;
      char buf[120];
      std::snprintf(buf, sizeof buf, "%d %d %d %.1f %ld\n", r.mode, r.level, r.measure.par,
                    100.0 * r.measure.randomShare(), r.measure.states);
      s += buf;
    }
    s += "\n\n";  // one data block per mode
  }
  return s;
}

namespace {

// The paths come as arguments (ARG1, ARG2), never as text of the script.
constexpr const char* kPlotScript = R"gp(DATA = ARG1
PNG = ARG2
set terminal pngcairo size 1200,800 font ",12"
set output PNG
set multiplot layout 2,1
set grid
set key outside right
set xlabel "level"
set ylabel "random tap orders that win (%)"
set yrange [0:105]
set xtics 10
plot DATA index 0 using 2:4 with linespoints pt 7 ps 0.6 title "arrow mode", \
     DATA index 1 using 2:4 with linespoints pt 5 ps 0.6 title "light mode"
set ylabel "par (fewest taps that win)"
set autoscale y
plot DATA index 0 using 2:3 with linespoints pt 7 ps 0.6 title "arrow mode", \
     DATA index 1 using 2:3 with linespoints pt 5 ps 0.6 title "light mode"
unset multiplot
)gp";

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
  if (ec || !::mkdtemp(dir.data())) {
    why = std::string("cannot make a temporary folder for the plot: ") + std::strerror(errno);
    return false;
  }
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
  if (pid == 0) {
    const char* argv[] = {"gnuplot", "-c", script.c_str(), data.c_str(), png.c_str(), nullptr};
    ::execvp("gnuplot", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = WIFEXITED(status) && WEXITSTATUS(status) == 127
              ? "gnuplot is not there to draw " + png + " (bash tools/deps.sh installs it)"
              : "gnuplot could not draw " + png;
    return false;
  }
  return true;
}

int RunLevels(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  bool report = false;
  std::string out = "docs/levels.md", plot = "docs/levels.png";
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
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
    rows = MeasureShippedLevels();
  } catch (const eng::Error& e) {
    Say(std::string("arrowcubes levels: ") + e.what());
    return 2;
  }
  const std::string plotName = plot.empty() ? "" : std::filesystem::path(plot).filename().string();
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
