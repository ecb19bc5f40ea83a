// The solver on the largest shipped level of each mode (the most cells; of
// equal boards, the later level), and on the arrow level whose search is the
// longest: the search on the model alone, as `arrowcubes solve` runs it before
// its proof through the game.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <regex>
#include <string>

#include "levels/ArrowModel.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "levels/LightModel.h"

namespace {

// Returns the text of the chosen level and puts its number in level; with no matching file the
// text stays empty and level stays 0. Mode 2 reads the maps2 folder, any other mode maps.
std::string LargestLevel(int mode, int& level) {
  std::regex name("map([0-9]+)\\.csv");
  std::string best;
  int bestCells = -1;
  level = 0;
  for (const auto& e : std::filesystem::directory_iterator(eng::Assets::Root() / (mode == 2 ? "maps2" : "maps"))) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    // The match comes first because m[1] holds the digits only after it succeeds.
    if (!std::regex_match(file, m, name) || std::stoi(m[1]) > 1000) continue;
    const int n = std::stoi(m[1]);
    const std::string text = eng::Assets::LoadFile(LocalData::PathFor(mode == 2 ? "map2" : "map", n));
    const std::vector<std::string> lines = LocalData::SplitLines(text);
    // One line and one cell of a row are left out of the count: 22 lines with 22 cells in lines[1]
    // make 21 * 21 = 441. The text needs at least two lines, as the width is taken from the
    // second.
    const int cells = static_cast<int>(lines.size() - 1) * static_cast<int>(LocalData::SplitCells(lines[1]).size() - 1);
    // A directory is listed in no fixed order, so the tie on cells is settled by the number;
    // otherwise the level measured could differ between machines.
    if (cells > bestCells || (cells == bestCells && n > level)) {
      bestCells = cells;
      best = text;
      level = n;
    }
  }
  return best;
}

void BM_SolveLargestArrowLevel(benchmark::State& state) {
  int level = 0;
  // LargestLevel sets level here, before the loop, so reading and parsing stay out of the time.
  const model::ArrowGrid grid = model::ParseArrowLevel(LargestLevel(1, level), "level");
  long states = 0;
  size_t par = 0;
  for (auto _ : state) {
    const auto r = model::SolveArrow(grid, 20000000);
    states = r.states;
    par = r.line.size();
    benchmark::DoNotOptimize(r.line.data());
  }
  state.counters["level"] = level;
  state.counters["states"] = static_cast<double>(states);
  state.counters["par"] = static_cast<double>(par);
}
BENCHMARK(BM_SolveLargestArrowLevel)->Unit(benchmark::kMillisecond);

// The arrow level whose search visits the most boards; with the boards and
// memory the search held at its end.
void BM_SolveHardestArrowLevel(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // statics let later calls reuse the level once found.
  static model::ArrowGrid hardest;
  static int level = 0;
  if (level == 0) {
    long most = -1;
    for (int n = 1; n <= 1000; ++n) {
      // A gap in the numbering is skipped and does not end the scan.
      if (!std::filesystem::exists(eng::Assets::Root() / LocalData::PathFor("map", n))) continue;
      model::ArrowGrid g = model::ParseArrowLevel(eng::Assets::LoadFile(LocalData::PathFor("map", n)), "level");
      const long states = model::SolveArrow(g, 20000000).states;
      // Strictly more, so of equal searches the lower number stays; starting from -1 lets the
      // first level found always count.
      if (states > most) {
        most = states;
        hardest = g;
        level = n;
      }
    }
  }
  long states = 0, held = 0, children = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // The timed search runs under the default SearchLimits, not the number passed while picking
    // the level.
    const auto r = model::SolveArrow(hardest, model::SearchLimits{});
    states = r.states;
    held = r.held;
    children = r.children;
    bytes = r.bytes;
    benchmark::DoNotOptimize(r.line.data());
  }
  state.counters["level"] = level;
  state.counters["states"] = static_cast<double>(states);
  state.counters["held"] = static_cast<double>(held);
  state.counters["children"] = static_cast<double>(children);
  // Bytes over 2^20, so 3145728 shows as 3.
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_SolveHardestArrowLevel)->Unit(benchmark::kMillisecond);

void BM_SolveLargestLightLevel(benchmark::State& state) {
  int level = 0;
  // Built once and const, so each pass starts from the same board.
  const model::LightBoard board(model::ParseLightLevel(LargestLevel(2, level), "level"));
  long states = 0;
  for (auto _ : state) {
    const auto r = model::AnyWin(board, 20000000);
    states = r.states;
    benchmark::DoNotOptimize(r.line.data());
  }
  state.counters["level"] = level;
  state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_SolveLargestLightLevel)->Unit(benchmark::kMillisecond);

}  // namespace
