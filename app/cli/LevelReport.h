// `arrowcubes levels --report`: the measured table of every shipped level,
// written to docs/levels.md, with the figures of the difficulty curve for its
// plot. The figures come from the tools as they measure now.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/cli/LevelDesign.h"

namespace cli {

// Random playouts per level in the report, seeded by mode and level.
constexpr int kReportPlayouts = 200;

// "maps/solutions.txt" and "maps2/solutions.txt": one line per level,
// "N: ROW,COL ROW,COL ...", '#' starts a comment line. Throws eng::Error
// naming the file and line of a malformed entry.
std::map<int, std::vector<Tap>> ReadSolutions(int mode);

// Shipped level numbers of a mode (levels above 1000 play themselves: left out).
std::vector<int> ShippedLevels(int mode);

struct ReportRow {
  int mode = 1;
  int level = 0;
  std::string size;
  std::string mechanics;
  LevelMeasure measure;
  model::LevelPlayers players;
  model::RoomJoints joints;  // arrow mode: what joins its walled rooms
  std::string makeup;  // light mode: the size and the count of each camp
};
// Boards a room's graph may hold in the report before its players are left undecided.
constexpr long kReportMaxBoards = 3000000;
std::vector<ReportRow> MeasureShippedLevels();
// The Markdown page and the plot's data (mode, level, par, random-win percent, states).
std::string ReportMarkdown(const std::vector<ReportRow>& rows, const std::string& plotFile);
std::string PlotData(const std::vector<ReportRow>& rows);
// Draws the plot into `png` with gnuplot, run without a shell, its files in a
// folder of its own made for the run and removed after it. False with `why`.
bool DrawPlot(const std::vector<ReportRow>& rows, const std::string& png, std::string& why);

int RunLevels(int argc, char** argv);

}  // namespace cli
