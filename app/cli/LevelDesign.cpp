#include "app/cli/LevelDesign.h"

#include <algorithm>
#include <set>

#include "engine/Random.h"
#include "levels/ArrowModel.h"
#include "levels/LevelSearch.h"
#include "levels/LightModel.h"

namespace cli {

namespace {

// Random playouts: a random tap among those that change the board.
template <class Board>
bool RandomPlayoutWins(Board b, eng::Random& rng, std::vector<Tap>* line = nullptr) {
  for (int step = 0; step < 500; ++step) {
    if (b.won()) return true;
    if (b.lost()) return false;
    std::vector<typename Board::MoveType> moves = b.Moves();
    rng.Shuffle(moves);
    const std::string before = b.Key();
    bool moved = false;
    for (const auto& m : moves) {
      Board next = b;
      next.Play(m);
      if (next.Key() == before) continue;
      b = std::move(next);
      if (line) line->push_back({m.row, m.col, {}, {}});
      moved = true;
      break;
    }
    if (!moved) return false;
  }
  return b.won();
}

template <class Board, class Found>
void Measure(const Board& start, const Found& found, int playouts, uint64_t seed, LevelMeasure& out) {
  out.won = found.won;
  out.complete = found.complete;
  out.limit = found.limit;
  out.states = found.states;
  out.par = static_cast<int>(found.line.size());
  for (const auto& m : found.line) out.line.push_back({m.row, m.col, {}, {}});
  out.pieces = static_cast<int>(start.Moves().size());
  eng::Random rng(seed);
  out.playouts = playouts;
  for (int i = 0; i < playouts; ++i) out.randomWins += RandomPlayoutWins(start, rng) ? 1 : 0;
}

struct Grid {
  int rows = 0, cols = 0;
  std::vector<int> codes;
};

Grid GridOf(const std::string& text, int mode) {
  if (mode == 2) {
    model::LightGrid g = model::ParseLightLevel(text, "level");
    return {g.rows, g.cols, g.codes};
  }
  model::ArrowGrid g = model::ParseArrowLevel(text, "level");
  return {g.rows, g.cols, g.codes};
}


}  // namespace

LevelMeasure MeasureLevel(const std::string& text, int mode, int playouts, uint64_t seed, long maxStates) {
  return MeasureLevel(text, mode, playouts, seed, model::StatesOnly(maxStates));
}

LevelMeasure MeasureLevel(const std::string& text, int mode, int playouts, uint64_t seed,
                          const model::SearchLimits& limits) {
  LevelMeasure m;
  if (mode == 2) {
    model::LightBoard b(model::ParseLightLevel(text, "level"));
    Measure(b, model::AnyWin(b, limits), playouts, seed, m);
    m.groups = m.pieces;
  } else {
    const model::ArrowGrid grid = model::ParseArrowLevel(text, "level");
    model::ArrowBoard b(grid);
    Measure(b, model::SolveArrow(grid, limits), playouts, seed, m);
    model::ArrowBoard played = b;
    for (const Tap& t : m.line) played.Tap(t.row, t.col);
    const auto& h = played.happened();
    m.knocks = h.knocks;
    m.knockKills = h.knockKills;
    m.crushes = h.crushes;
    m.blasts = h.blasts;
    m.chained = h.chained;
    m.groups = static_cast<int>(b.Groups().size());
  }
  return m;
}

model::LevelPlayers MeasurePlayers(const std::string& text, int mode, long maxBoards) {
  if (mode == 2) return model::MeasureLightPlayers(model::ParseLightLevel(text, "level"), maxBoards);
  return model::MeasureArrowPlayers(model::ParseArrowLevel(text, "level"), maxBoards);
}

RandomPlayout PlayRandomly(const std::string& text, int mode, uint64_t seed) {
  RandomPlayout p;
  eng::Random rng(seed);
  if (mode == 2)
    p.won = RandomPlayoutWins(model::LightBoard(model::ParseLightLevel(text, "level")), rng, &p.line);
  else
    p.won = RandomPlayoutWins(model::ArrowBoard(model::ParseArrowLevel(text, "level")), rng, &p.line);
  return p;
}

std::string Mechanics(const std::string& text, int mode) {
  const Grid g = GridOf(text, mode);
  std::set<int> has(g.codes.begin(), g.codes.end());
  std::vector<std::string> names;
  auto any = [&](int lo, int hi) {
    for (int c = lo; c <= hi; ++c)
      if (has.count(c)) return true;
    return false;
  };
  if (mode == 2) {
    const char* camp[] = {"", "dark", "lit", "camp 3", "camp 4", "camp 5"};
    for (int c = 2; c <= 5; ++c)
      if (has.count(c)) names.push_back(camp[c]);
    if (has.count(1)) names.insert(names.begin() + 1, camp[1]);
  } else {
    if (any(1, 4)) names.push_back("groups");
    if (has.count(5)) names.push_back("walls");
    if (any(6, 9)) names.push_back("moving walls");
    if (has.count(11)) names.push_back("bombs");
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::string SizeText(const std::string& text, int mode) {
  const Grid g = GridOf(text, mode);
  return std::to_string(g.rows) + "x" + std::to_string(g.cols);
}

std::string CanonicalBoard(const std::string& text, int mode) {
  const Grid g = GridOf(text, mode);
  std::string best;
  // Eight ways to lay a board: turned 0 to 3 quarters, mirrored or not.
  for (int t = 0; t < 8; ++t) {
    const bool swap = t & 1, flipR = t & 2, flipC = t & 4;
    const int rows = swap ? g.cols : g.rows, cols = swap ? g.rows : g.cols;
    std::string s = std::to_string(rows) + "x" + std::to_string(cols) + ":";
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        int sr = swap ? c : r, sc = swap ? r : c;
        if (flipR) sr = g.rows - 1 - sr;
        if (flipC) sc = g.cols - 1 - sc;
        int code = g.codes[static_cast<size_t>(sr * g.cols + sc)];
        const bool cube = code >= 1 && code <= 4, wall = code >= 6 && code <= 9;
        if (mode == 1 && (cube || wall)) {
          int dir = cube ? code : code - 5;  // 1 left, 2 up, 3 right, 4 down in the source board
          int dr = dir == 2 ? -1 : dir == 4 ? 1 : 0, dc = dir == 1 ? -1 : dir == 3 ? 1 : 0;
          if (flipR) dr = -dr;
          if (flipC) dc = -dc;
          if (swap) std::swap(dr, dc);
          dir = dc < 0 ? 1 : dr < 0 ? 2 : dc > 0 ? 3 : 4;
          code = cube ? dir : dir + 5;
        }
        s += static_cast<char>('a' + code);
      }
    if (best.empty() || s < best) best = s;
  }
  return best;
}

}  // namespace cli
