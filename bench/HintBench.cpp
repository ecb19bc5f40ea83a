// The hint search from mid-game boards of the ten shipped arrow levels with
// the longest winning lines: boards a few taps along the shipped line and a
// few random taps off it, each searched from scratch (no cache). Reports the
// median, the 99th percentile and the worst time of one answer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/LocalData.h"
#include "engine/Assets.h"
#include "flow/HintSearch.h"
#include "flow/LevelStars.h"
#include "levels/ArrowModel.h"

namespace {

// Each board as its rooms, the way the game hands it to the search.
using Rooms = std::vector<model::ArrowBoard>;

std::vector<Rooms> MidGameBoards() {
  std::vector<std::pair<int, int>> byPar;
  for (int level = 1; level <= 110; ++level) byPar.emplace_back(LevelStars::Par(1, level), level);
  std::sort(byPar.rbegin(), byPar.rend());
  std::istringstream lines(eng::Assets::LoadFile("maps/solutions.txt"));
  std::vector<std::vector<std::pair<int, int>>> solution(111);
  for (std::string line; std::getline(lines, line);) {
    const int level = std::stoi(line);
    std::istringstream taps(line.substr(line.find(':') + 1));
    for (std::string tap; taps >> tap;)
      solution[static_cast<size_t>(level)].emplace_back(std::stoi(tap),
                                                        std::stoi(tap.substr(tap.find(',') + 1)));
  }
  std::mt19937 rng(7);
  std::vector<Rooms> boards;
  for (size_t i = 0; i < 10 && i < byPar.size(); ++i) {
    const int level = byPar[i].second;
    Rooms start;
    for (const model::ArrowGrid& room : model::ArrowRooms(
             model::ParseArrowLevel(LocalData::LoadFile(LocalData::PathFor("map", level)), "level")))
      start.emplace_back(room);
    const auto& line = solution[static_cast<size_t>(level)];
    for (int round = 0; round < 10; ++round) {
      Rooms b = start;
      auto tap = [&](int r, int c) {
        for (model::ArrowBoard& room : b) room.Tap(r, c);
      };
      const size_t along = line.empty() ? 0 : rng() % line.size();
      for (size_t t = 0; t < along; ++t) tap(line[t].first, line[t].second);
      for (int off = static_cast<int>(rng() % 3); off > 0; --off) {
        model::ArrowBoard& room = b[rng() % b.size()];
        std::vector<model::ArrowMove> moves = room.Moves();
        if (moves.empty()) continue;
        const model::ArrowMove m = moves[rng() % moves.size()];
        tap(m.row, m.col);
      }
      boards.push_back(b);
    }
  }
  return boards;
}

void BM_HintFromMidGameBoards(benchmark::State& state) {
  static const std::vector<Rooms> boards = MidGameBoards();
  std::vector<double> ms;
  int lines = 0, shortest = 0, none = 0, unknown = 0;
  for (auto _ : state) {
    ms.clear();
    lines = shortest = none = unknown = 0;
    for (const Rooms& b : boards) {
      const auto t0 = std::chrono::steady_clock::now();
      HintSearch search(b, HintSearch::Budget{});
      const HintSearch::Answer a = search.Run();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      benchmark::DoNotOptimize(a.row);
      if (a.verdict == HintSearch::Verdict::Line)
        ++lines, shortest += a.shortest > 0;
      else if (a.verdict == HintSearch::Verdict::None)
        ++none;
      else
        ++unknown;
    }
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
  };
  state.counters["boards"] = static_cast<double>(ms.size());
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["worst_ms"] = ms.back();
  state.counters["shortest"] = shortest;
  state.counters["any_line"] = lines - shortest;
  state.counters["no_win"] = none;
  state.counters["undecided"] = unknown;
}
BENCHMARK(BM_HintFromMidGameBoards)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
