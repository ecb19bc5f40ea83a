/*
 * Makes, measures and compares boards, with the level's CSV text as the common form between the
 * steps. MakeArrowCandidate and MakeLightCandidate fill a grid of cell codes and hand it to
 * LevelText; MeasureLevel, PlayRandomly, Mechanics, SizeText and CanonicalBoard parse such text
 * again, so they work on any level file. In arrow mode codes 1 to 4 are cubes pointing left, up,
 * right and down, 5 is a wall, 6 to 9 are moving walls in the same order of directions, and 11 is
 * a bomb. Random choices come from a generator that the caller passes or seeds.
 */
#include "app/cli/LevelDesign.h"

#include <algorithm>
#include <set>

#include "levels/ArrowModel.h"
#include "levels/LevelSearch.h"
#include "levels/LightModel.h"

namespace cli {

namespace {

// Random playouts: a random tap among those that change the board.
template <class Board>
bool RandomPlayoutWins(Board b, std::mt19937_64& rng, std::vector<Tap>* line = nullptr) {
  // The board is passed by value, so the caller's start stays as it was. The cap of 500 taps ends
  // playouts that would go round in circles.
  for (int step = 0; step < 500; ++step) {
    if (b.won()) return true;
    if (b.lost()) return false;
    std::vector<typename Board::MoveType> moves = b.Moves();
    // Shuffling and then taking the first move that changes the key picks evenly among the useful
    // moves, without trying them all first.
    std::shuffle(moves.begin(), moves.end(), rng);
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
    // No tap changes anything any more, so the playout is stuck and counts as lost.
    if (!moved) return false;
  }
  // Reached only after 500 taps; the last of them may still have won.
  return b.won();
}

// Shared by both modes: Board supplies the moves and the play, Found the search result. It adds to
// out.line and out.randomWins rather than resetting them, so `out` must be fresh.
template <class Board, class Found>
void Measure(const Board& start, const Found& found, int playouts, uint64_t seed, LevelMeasure& out) {
  out.won = found.won;
  out.complete = found.complete;
  out.limit = found.limit;
  out.states = found.states;
  out.par = static_cast<int>(found.line.size());
  for (const auto& m : found.line) out.line.push_back({m.row, m.col, {}, {}});
  out.pieces = static_cast<int>(start.Moves().size());
  std::mt19937_64 rng(seed);
  out.playouts = playouts;
  // One generator runs through all playouts, so they differ from each other while the total
  // repeats for the same seed. With 0 playouts nothing is added.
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

// A moving wall is written as 6 and its direction, so code 8 becomes "6:3"; other codes are
// written as plain numbers.
std::string CellText(int code) { return code >= 6 && code <= 9 ? "6:" + std::to_string(code - 5) : std::to_string(code); }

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
    // Light cubes form no groups, so each starting move counts as one. GenerateLevels' minExtra
    // then compares par with that count.
    m.groups = m.pieces;
  } else {
    const model::ArrowGrid grid = model::ParseArrowLevel(text, "level");
    model::ArrowBoard b(grid);
    Measure(b, model::SolveArrow(grid, limits), playouts, seed, m);
    // Replays the found line on a copy to count what it makes happen, because `b` is still needed
    // for the groups at the start. The counters describe this one line, not other ways to win.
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

// Uses the same random player as MeasureLevel but also records its taps. Taps that change nothing
// are not recorded, and the line is filled for lost playouts too.
RandomPlayout PlayRandomly(const std::string& text, int mode, uint64_t seed) {
  RandomPlayout p;
  std::mt19937_64 rng(seed);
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

// Two texts give the same string exactly when one board can be turned or mirrored into the other,
// which is how GenerateLevels spots repeats. The level number plays no part.
std::string CanonicalBoard(const std::string& text, int mode) {
  const Grid g = GridOf(text, mode);
  std::string best;
  // Eight ways to lay a board: turned 0 to 3 quarters, mirrored or not.
  for (int t = 0; t < 8; ++t) {
    // The three bits of t combine a swap of rows and columns with a flip of either axis, which
    // covers all eight positions. The size in front of the cells keeps a 2x3 board apart from a
    // 3x2 one.
    const bool swap = t & 1, flipR = t & 2, flipC = t & 4;
    const int rows = swap ? g.cols : g.rows, cols = swap ? g.rows : g.cols;
    std::string s = std::to_string(rows) + "x" + std::to_string(cols) + ":";
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // Works backwards from the target cell to the source cell it shows. The flips use the
        // source's own size, so they must follow the swap.
        int sr = swap ? c : r, sc = swap ? r : c;
        if (flipR) sr = g.rows - 1 - sr;
        if (flipC) sc = g.cols - 1 - sc;
        int code = g.codes[static_cast<size_t>(sr * g.cols + sc)];
        const bool cube = code >= 1 && code <= 4, wall = code >= 6 && code <= 9;
        if (mode == 1 && (cube || wall)) {
          int dir = cube ? code : code - 5;  // 1 left, 2 up, 3 right, 4 down in the source board
          int dr = dir == 2 ? -1 : dir == 4 ? 1 : 0, dc = dir == 1 ? -1 : dir == 3 ? 1 : 0;
          // A direction runs from source to target, so here the flips come first and the swap
          // last. At t = 5 a cube pointing left has dc -1, flipped to 1, swapped to dr 1, and so
          // ends up pointing down, code 4.
          if (flipR) dr = -dr;
          if (flipC) dc = -dc;
          if (swap) std::swap(dr, dc);
          dir = dc < 0 ? 1 : dr < 0 ? 2 : dc > 0 ? 3 : 4;
          code = cube ? dir : dir + 5;
        }
        // One letter per cell, from 'a' for empty to 'l' for a bomb, so codes of two digits cannot
        // run together with their neighbours.
        s += static_cast<char>('a' + code);
      }
    // The smallest of the eight strings is the same whichever position the board came in.
    if (best.empty() || s < best) best = s;
  }
  return best;
}

// Expects rows of equal length, since the header takes its column count from the first. Level 7
// with the single row 1, 0 gives "level 7,c0,c1", then "r0,1,0".
std::string LevelText(int level, const std::vector<std::vector<std::string>>& cells) {
  std::string out = "level " + std::to_string(level);
  const size_t cols = cells.empty() ? 0 : cells[0].size();
  for (size_t c = 0; c < cols; ++c) out += ",c" + std::to_string(c);
  for (size_t r = 0; r < cells.size(); ++r) {
    out += "\nr" + std::to_string(r);
    for (const std::string& t : cells[r]) out += "," + t;
  }
  return out;  // no line feed at the end: it would add an empty bottom row
}

namespace {

// Fills the rectangle of rows [r0, r0 + h) and columns [c0, c0 + w) of a board
// with the pieces of a recipe.
void FillRoom(std::vector<int>& grid, int cols, int r0, int c0, int h, int w, const ArrowRecipe& rc,
              std::mt19937_64& rng) {
  auto at = [&](int r, int c) -> int& { return grid[static_cast<size_t>(r * cols + c)]; };
  auto in = [&](int r, int c) { return r >= r0 && c >= c0 && r < r0 + h && c < c0 + w; };
  // The standard library decides how a distribution turns generator output into numbers, so a seed
  // repeats a level only with the same library.
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto freeCell = [&](int& r, int& c, bool inner) {
    // Gives up after 200 draws, and r and c are then of no use to the caller. In a walled room two
    // cells wide every cell lies at the edge, so a search for an inner cell always ends this way.
    for (int tries = 0; tries < 200; ++tries) {
      r = rnd(r0, r0 + h - 1);
      c = rnd(c0, c0 + w - 1);
      // A bomb beside the room's walls would blast them open.
      if (inner && (r == r0 || c == c0 || r == r0 + h - 1 || c == c0 + w - 1) && (h < rc.rows || w < rc.cols)) continue;
      if (at(r, c) == 0) return true;
    }
    return false;
  };
  // A block of up to `size` cells grown from a free cell, that touches no
  // other cell of the same code (it would join that group).
  auto grow = [&](int code, int size, int gr, int gc) {
    // The facing pairs pass cells that were not tested, so an occupied one is possible; nothing is
    // placed then.
    if (!in(gr, gc) || at(gr, gc) != 0) return;
    auto clash = [&](int r, int c) {
      const int n[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
      for (const auto& k : n)
        if (in(k[0], k[1]) && at(k[0], k[1]) == code) return true;
      return false;
    };
    if (clash(gr, gc)) return;
    std::vector<std::pair<int, int>> cells{{gr, gc}};
    at(gr, gc) = code;
    for (int tries = 0; static_cast<int>(cells.size()) < size && tries < 20; ++tries) {
      auto [r, c] = cells[static_cast<size_t>(rnd(0, static_cast<int>(cells.size()) - 1))];
      const int d = rnd(0, 3);
      const int nr = r + (d == 0 ? -1 : d == 1 ? 1 : 0), nc = c + (d == 2 ? -1 : d == 3 ? 1 : 0);
      if (!in(nr, nc) || at(nr, nc) != 0) continue;
      at(nr, nc) = -1;  // not yet: the test of touching looks past the block itself
      const bool bad = clash(nr, nc);
      at(nr, nc) = bad ? 0 : code;
      if (!bad) cells.push_back({nr, nc});
    }
  };
  int r, c;
  // Pieces go in from walls to groups, each kind taking only cells still empty. A piece that finds
  // no place is left out, so the recipe's counts are upper bounds.
  for (int i = 0; i < rc.walls; ++i)
    if (freeCell(r, c, false)) at(r, c) = 5;
  for (int i = 0; i < rc.bombs; ++i)
    if (freeCell(r, c, true)) at(r, c) = 11;
  for (int i = 0; i < rc.movingWalls; ++i)
    if (freeCell(r, c, false)) grow(5 + rnd(1, 4), rnd(1, 2), r, c);
  for (int i = 0; i < rc.facing; ++i) {
    // Two groups on one line that point at each other.
    if (rnd(0, 1) && w > 1) {
      r = rnd(r0, r0 + h - 1);
      // b is drawn from the cells to the right of a, so the cube at a points right and the one at
      // b points left, towards each other. Stopping a one short of the edge leaves room for b.
      const int a = rnd(c0, c0 + w - 2), b = rnd(a + 1, c0 + w - 1);
      grow(3, rnd(1, rc.maxGroupSize), r, a);
      grow(1, rnd(1, rc.maxGroupSize), r, b);
    } else if (h > 1) {
      c = rnd(c0, c0 + w - 1);
      // The same for a column: the upper cube points down and the lower one up. A room of height 1
      // that comes here gets no pair.
      const int a = rnd(r0, r0 + h - 2), b = rnd(a + 1, r0 + h - 1);
      grow(4, rnd(1, rc.maxGroupSize), a, c);
      grow(2, rnd(1, rc.maxGroupSize), b, c);
    }
  }
  // Facing pairs count towards the groups: 8 groups with 3 pairs leave 2 to place here. With more
  // pairs than that the loop does not run.
  for (int i = 0; i < rc.groups - 2 * rc.facing; ++i)
    if (freeCell(r, c, false)) grow(rnd(1, 4), rnd(1, rc.maxGroupSize), r, c);
}

// Where the walls between rooms go: `n` rooms along a length, of roughly equal size.
std::vector<int> Cuts(int length, int n, std::mt19937_64& rng) {
  std::vector<int> cuts;
  for (int i = 1; i < n; ++i) {
    // The even position moves by up to one cell either way. For length 21 and 3 rooms the cuts lie
    // around 6 and 13, which gives rooms of 6, 6 and 7 cells.
    const int at = (length + 1) * i / n - 1 + std::uniform_int_distribution<int>(-1, 1)(rng);
    // Keeps a cell free at both ends and at least two between cuts. A cut that breaks this is
    // dropped, so there can be fewer rooms than asked for.
    if (at > 0 && at < length - 1 && (cuts.empty() || at > cuts.back() + 2)) cuts.push_back(at);
  }
  return cuts;
}

}  // namespace

// Cuts the board into rooms with full lines of wall, then fills the rooms one after another; the
// recipe's counts apply to each room. The result is only a candidate: whether the whole board can
// be won is left to the caller.
std::string MakeArrowCandidate(const ArrowRecipe& rc, std::mt19937_64& rng, int level) {
  std::vector<int> grid(static_cast<size_t>(rc.rows * rc.cols), 0);
  const std::vector<int> rowCuts = Cuts(rc.rows, rc.roomRows, rng), colCuts = Cuts(rc.cols, rc.roomCols, rng);
  for (int r : rowCuts)
    for (int c = 0; c < rc.cols; ++c) grid[static_cast<size_t>(r * rc.cols + c)] = 5;
  for (int c : colCuts)
    for (int r = 0; r < rc.rows; ++r) grid[static_cast<size_t>(r * rc.cols + c)] = 5;
  // The borders -1 and rows act as cuts outside the board, so every room lies between two
  // neighbours in the list. A cut at 6 on 21 rows gives rooms at row 0 with height 6 and row 7
  // with height 14.
  std::vector<int> rs{-1}, cs{-1};
  rs.insert(rs.end(), rowCuts.begin(), rowCuts.end());
  cs.insert(cs.end(), colCuts.begin(), colCuts.end());
  rs.push_back(rc.rows);
  cs.push_back(rc.cols);
  for (size_t i = 0; i + 1 < rs.size(); ++i)
    for (size_t j = 0; j + 1 < cs.size(); ++j) {
      const int r0 = rs[i] + 1, c0 = cs[j] + 1, h = rs[i + 1] - rs[i] - 1, w = cs[j + 1] - cs[j] - 1;
      if (rc.roomMinExtra <= 0) {
        FillRoom(grid, rc.cols, r0, c0, h, w, rc, rng);
        continue;
      }
      // Each room on its own must be won, with taps to spare over its groups.
      const std::vector<int> empty = grid;
      // Starts each try from the grid as it was before this room. If no try succeeds, the last
      // filling stays in place.
      for (int tries = 0; tries < 200; ++tries) {
        grid = empty;
        FillRoom(grid, rc.cols, r0, c0, h, w, rc, rng);
        model::ArrowGrid alone{rc.rows, rc.cols, grid};
        for (int k = 0; k < rc.rows * rc.cols; ++k) {
          const int r = k / rc.cols, c = k % rc.cols;
          // Empties everything outside the room but the walls, so that rooms filled earlier do not
          // count in this room's search.
          if ((r < r0 || r >= r0 + h || c < c0 || c >= c0 + w) && alone.codes[static_cast<size_t>(k)] != 5)
            alone.codes[static_cast<size_t>(k)] = 0;
        }
        const model::ArrowBoard b(alone);
        // A board that is won before the first tap holds no puzzle, so it is drawn again.
        if (b.won()) continue;
        // At most 20000 boards per try keeps the 200 tries affordable; a room not won within that
        // limit counts as failed.
        const auto found = model::SolveArrow(alone, 20000);
        if (found.won && static_cast<int>(found.line.size()) - static_cast<int>(b.Groups().size()) >= rc.roomMinExtra)
          break;
      }
    }
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(rc.rows));
  for (int y = 0; y < rc.rows; ++y)
    for (int x = 0; x < rc.cols; ++x) cells[static_cast<size_t>(y)].push_back(CellText(grid[static_cast<size_t>(y * rc.cols + x)]));
  return LevelText(level, cells);
}

// Grows a connected patch of lit cubes, code 2, then recolours a random part of it. The first cube
// is always placed, and growth may stop short of rc.cubes when 5000 tries run out.
std::string MakeLightCandidate(const LightRecipe& rc, std::mt19937_64& rng, int level) {
  std::vector<int> grid(static_cast<size_t>(rc.rows * rc.cols), 0);
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // The cubes lie in one piece, grown from the middle, so that flips reach them.
  std::vector<int> placed{(rc.rows / 2) * rc.cols + rc.cols / 2};
  grid[static_cast<size_t>(placed[0])] = 2;
  // More cubes than cells could never be placed, and the loop would use up all its tries.
  const int want = std::min(rc.cubes, rc.rows * rc.cols);
  for (int tries = 0; static_cast<int>(placed.size()) < want && tries < 5000; ++tries) {
    const int k = placed[static_cast<size_t>(rnd(0, static_cast<int>(placed.size()) - 1))];
    const int d = rnd(0, 3);
    const int r = k / rc.cols + (d == 0 ? -1 : d == 1 ? 1 : 0), c = k % rc.cols + (d == 2 ? -1 : d == 3 ? 1 : 0);
    // Row and column are tested apart because an index alone would wrap from the left edge into
    // the row above.
    if (r < 0 || c < 0 || r >= rc.rows || c >= rc.cols || grid[static_cast<size_t>(r * rc.cols + c)]) continue;
    grid[static_cast<size_t>(r * rc.cols + c)] = 2;
    placed.push_back(r * rc.cols + c);
  }
  // Growth runs outwards from the middle; without the shuffle the dark cubes would gather there.
  std::shuffle(placed.begin(), placed.end(), rng);
  size_t i = 0;
  // All calls share i, so no cube is recoloured twice. With 10 cubes, 6 dark and 5 of camp 3, the
  // second call gets only 4 and later ones none; cubes not taken stay lit.
  auto take = [&](int n, int camp) {
    for (int k = 0; k < n && i < placed.size(); ++k) grid[static_cast<size_t>(placed[i++])] = camp;
  };
  take(rc.dark, 1);
  take(rc.camp3, 3);
  take(rc.camp4, 4);
  take(rc.camp5, 5);
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(rc.rows));
  for (int y = 0; y < rc.rows; ++y)
    for (int x = 0; x < rc.cols; ++x)
      cells[static_cast<size_t>(y)].push_back(std::to_string(grid[static_cast<size_t>(y * rc.cols + x)]));
  return LevelText(level, cells);
}

}  // namespace cli
