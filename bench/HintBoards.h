// The boards the hint benchmarks search, natively (HintBench.cpp) and in
// WebAssembly under node (web/HintWebBench.cpp): mid-game boards of the ten
// shipped arrow levels with the longest winning lines, a few taps along the
// shipped line and a few random taps off it, and how long each search takes,
// whole and in the frame slices of a browser without threads.
#pragma once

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

namespace hintbench {

// Each board as its rooms, the way the game hands it to the search.
using Rooms = std::vector<model::ArrowBoard>;

inline std::vector<Rooms> MidGameBoards() {
  std::vector<std::pair<int, int>> byPar;
  for (int level = 1; level <= 110; ++level) byPar.emplace_back(LevelStars::Par(1, level), level);
  std::sort(byPar.rbegin(), byPar.rend());
  std::istringstream lines(eng::Assets::LoadFile("maps/solutions.txt"));
  std::vector<std::vector<std::pair<int, int>>> solution(111);
  for (std::string line; std::getline(lines, line);) {
    const int level = std::stoi(line);
    std::istringstream taps(line.substr(line.find(':') + 1));
    for (std::string tap; taps >> tap;)
      solution[static_cast<size_t>(level)].emplace_back(std::stoi(tap), std::stoi(tap.substr(tap.find(',') + 1)));
  }
  std::mt19937 rng(7);
  std::vector<Rooms> boards;
  for (size_t i = 0; i < 10 && i < byPar.size(); ++i) {
    const int level = byPar[i].second;
    Rooms start;
    for (const model::ArrowGrid& room :
         model::ArrowRooms(model::ParseArrowLevel(LocalData::LoadFile(LocalData::PathFor("map", level)), "level")))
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

// The q-th quantile of sorted times.
inline double At(const std::vector<double>& sorted, double q) {
  return sorted.empty() ? 0
                        : sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

struct Figures {
  std::vector<double> ms;      // one whole search a board, sorted
  std::vector<double> slices;  // each frame slice of the same searches run as the browser runs them, sorted
  int slicesMost = 0;          // slices of the board that took the most
  int shortest = 0, anyLine = 0, none = 0, undecided = 0;
};

// Of each frame, as the game's front ends without a thread slice it.
constexpr std::chrono::microseconds kSlice{4000};

inline Figures Measure(const std::vector<Rooms>& boards) {
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  Figures f;
  for (const Rooms& b : boards) {
    // Whole, from scratch (no answers kept from earlier boards).
    const auto t0 = Clock::now();
    HintSearch search(b, HintSearch::Budget{});
    const HintSearch::Answer a = search.Run();
    f.ms.push_back(since(t0));
    if (a.verdict == HintSearch::Verdict::Line)
      ++(a.shortest > 0 ? f.shortest : f.anyLine);
    else if (a.verdict == HintSearch::Verdict::None)
      ++f.none;
    else
      ++f.undecided;
    // In slices.
    HintSearch sliced(b, HintSearch::Budget{});
    int slices = 0;
    for (bool done = false; !done; ++slices) {
      const auto s0 = Clock::now();
      done = sliced.AdvanceFor(kSlice);
      f.slices.push_back(since(s0));
    }
    f.slicesMost = std::max(f.slicesMost, slices);
  }
  std::sort(f.ms.begin(), f.ms.end());
  std::sort(f.slices.begin(), f.slices.end());
  return f;
}

}  // namespace hintbench
