#include "levels/LevelMaker.h"

#include "levels/ArrowModel.h"
#include "levels/PlayerModels.h"

namespace model {

namespace {

std::string CellText(int code) { return code >= 6 && code <= 9 ? "6:" + std::to_string(code - 5) : std::to_string(code); }

}  // namespace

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
              eng::Random& rng) {
  auto at = [&](int r, int c) -> int& { return grid[static_cast<size_t>(r * cols + c)]; };
  auto in = [&](int r, int c) { return r >= r0 && c >= c0 && r < r0 + h && c < c0 + w; };
  auto rnd = [&](int lo, int hi) { return rng.Range(lo, hi + 1); };
  auto freeCell = [&](int& r, int& c, bool inner) {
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
  for (int i = 0; i < rc.walls; ++i)
    if (freeCell(r, c, false)) at(r, c) = 5;
  for (int i = 0; i < rc.bombs; ++i)
    if (freeCell(r, c, true)) at(r, c) = 11;
  for (int i = 0; i < rc.movingWalls; ++i)
    if (freeCell(r, c, false)) {
      // One draw after the other: the order of a call's arguments differs between compilers.
      const int size = rnd(1, 2);
      grow(5 + rnd(1, 4), size, r, c);
    }
  for (int i = 0; i < rc.facing; ++i) {
    // Two groups on one line that point at each other.
    if (rnd(0, 1) && w > 1) {
      r = rnd(r0, r0 + h - 1);
      const int a = rnd(c0, c0 + w - 2), b = rnd(a + 1, c0 + w - 1);
      grow(3, rnd(1, rc.maxGroupSize), r, a);
      grow(1, rnd(1, rc.maxGroupSize), r, b);
    } else if (h > 1) {
      c = rnd(c0, c0 + w - 1);
      const int a = rnd(r0, r0 + h - 2), b = rnd(a + 1, r0 + h - 1);
      grow(4, rnd(1, rc.maxGroupSize), a, c);
      grow(2, rnd(1, rc.maxGroupSize), b, c);
    }
  }
  for (int i = 0; i < rc.groups - 2 * rc.facing; ++i)
    if (freeCell(r, c, false)) {
      const int size = rnd(1, rc.maxGroupSize);
      grow(rnd(1, 4), size, r, c);
    }
}

// Where the walls between rooms go: `n` rooms along a length, of roughly equal size.
std::vector<int> Cuts(int length, int n, eng::Random& rng) {
  std::vector<int> cuts;
  for (int i = 1; i < n; ++i) {
    const int at = (length + 1) * i / n - 1 + rng.Range(-1, 2);
    if (at > 0 && at < length - 1 && (cuts.empty() || at > cuts.back() + 2)) cuts.push_back(at);
  }
  return cuts;
}

// Joins the rooms two by two through the wall each pair shares. `rs` and `cs`
// are the walls between rooms with the board's edges (-1 and the length) at
// both ends. Pieces set here are in place before the rooms are filled.
std::vector<std::pair<RoomRect, RoomRect>> JoinPairs(std::vector<int>& grid, const ArrowRecipe& rc,
                                                     const std::vector<int>& rs, const std::vector<int>& cs,
                                                     eng::Random& rng) {
  std::vector<std::pair<RoomRect, RoomRect>> out;
  const int nr = static_cast<int>(rs.size()) - 1, nc = static_cast<int>(cs.size()) - 1;
  if (nr * nc < 2) return out;
  bool across;  // rooms side by side share a wall down a column
  if (nc % 2 == 0 && nr % 2 == 0) across = rng.Range(0, 2) == 0;
  else if (nc % 2 == 0 || nr % 2 != 0) across = nc >= 2;
  else across = false;
  auto at = [&](int r, int c) -> int& { return grid[static_cast<size_t>(r * rc.cols + c)]; };
  // Each pair: the shared wall's line, the stretch of it [lo, hi) and the two
  // rooms' extent across it, [from, line) and (line, to).
  struct Pair {
    int line, lo, hi, from, to;
  };
  std::vector<Pair> pairs;
  const std::vector<int>& along = across ? cs : rs;
  const std::vector<int>& other = across ? rs : cs;
  for (size_t i = 0; i + 1 < other.size(); ++i)
    for (size_t k = 1; k + 1 < along.size(); k += 2)
      pairs.push_back({along[k], other[i] + 1, other[i + 1], along[k - 1] + 1, along[k + 1]});
  auto cell = [&](int line, int pos) -> int& { return across ? at(pos, line) : at(line, pos); };
  for (const Pair& p : pairs) {
    const RoomRect a = across ? RoomRect{p.lo, p.from, p.hi - p.lo, p.line - p.from}
                              : RoomRect{p.from, p.lo, p.line - p.from, p.hi - p.lo};
    const RoomRect b = across ? RoomRect{p.lo, p.line + 1, p.hi - p.lo, p.to - p.line - 1}
                              : RoomRect{p.line + 1, p.lo, p.to - p.line - 1, p.hi - p.lo};
    out.push_back({a, b});
    std::vector<int> gaps;
    for (int g = 0; g < rc.pairGaps; ++g) {
      const int pos = rng.Range(p.lo, p.hi);
      cell(p.line, pos) = 0;
      gaps.push_back(pos);
    }
    // Away from the stretch's ends: a blast there would open the wall to a third room.
    for (int b = 0; b < rc.pairBombs && p.hi - p.lo > 2; ++b)
      for (int tries = 0; tries < 20; ++tries) {
        const int pos = rng.Range(p.lo + 1, p.hi - 1), side = rng.Range(0, 2) ? 1 : -1;
        int& c = cell(p.line + side, pos);
        if (c != 0) continue;
        c = 11;
        break;
      }
    for (int a = 0; a < rc.aimed && !gaps.empty(); ++a) {
      const int pos = gaps[static_cast<size_t>(rng.Range(0, static_cast<int>(gaps.size())))];
      const bool low = rng.Range(0, 2) == 0;  // from the room before the wall
      const int room = low ? p.line - p.from : p.to - p.line - 1;
      if (room < 1) continue;
      const int d = rng.Range(1, room + 1);
      // Pointing through the opening: right or down from the room before, left or up from the one after.
      const int dir = across ? (low ? 3 : 1) : (low ? 4 : 2);
      const int code = rng.Range(0, 2) ? 5 + dir : dir;
      int& c = cell(low ? p.line - d : p.line + d, pos);
      if (c == 0) c = code;
    }
  }
  return out;
}

// Fills the two rooms of a pair; with `pairNeeded`, again until the pair is
// won, needs its joint and has no room that any order wins apart (MeasureJoints).
void FillPair(std::vector<int>& grid, const ArrowRecipe& rc, const RoomRect& a, const RoomRect& b, eng::Random& rng) {
  const std::vector<int> empty = grid;
  for (int tries = 0; tries < 200; ++tries) {
    grid = empty;
    FillRoom(grid, rc.cols, a.r0, a.c0, a.h, a.w, rc, rng);
    FillRoom(grid, rc.cols, b.r0, b.c0, b.h, b.w, rc, rng);
    if (!rc.pairNeeded) return;
    ArrowGrid pair{rc.rows, rc.cols, grid};
    for (int k = 0; k < rc.rows * rc.cols; ++k) {
      int& code = pair.codes[static_cast<size_t>(k)];
      if (!a.Holds(k / rc.cols, k % rc.cols) && !b.Holds(k / rc.cols, k % rc.cols) && code != 5) code = 0;
    }
    const RoomJoints j = MeasureJoints(pair, rc.pairStates, true);
    if (j.AllNeeded() && j.parts.size() == 1 && !j.parts[0].freeApart) return;
  }
}

}  // namespace

std::string MakeArrowCandidate(const ArrowRecipe& rc, eng::Random& rng, int level) {
  std::vector<int> grid(static_cast<size_t>(rc.rows * rc.cols), 0);
  const std::vector<int> rowCuts = Cuts(rc.rows, rc.roomRows, rng), colCuts = Cuts(rc.cols, rc.roomCols, rng);
  for (int r : rowCuts)
    for (int c = 0; c < rc.cols; ++c) grid[static_cast<size_t>(r * rc.cols + c)] = 5;
  for (int c : colCuts)
    for (int r = 0; r < rc.rows; ++r) grid[static_cast<size_t>(r * rc.cols + c)] = 5;
  auto isCut = [](const std::vector<int>& cuts, int at) {
    for (int c : cuts)
      if (c == at) return true;
    return false;
  };
  for (int r : rowCuts)
    for (int i = 0; i < rc.gaps; ++i) {
      const int c = rng.Range(0, rc.cols);
      if (!isCut(colCuts, c)) grid[static_cast<size_t>(r * rc.cols + c)] = 0;
    }
  for (int c : colCuts)
    for (int i = 0; i < rc.gaps; ++i) {
      const int r = rng.Range(0, rc.rows);
      if (!isCut(rowCuts, r)) grid[static_cast<size_t>(r * rc.cols + c)] = 0;
    }
  std::vector<int> rs{-1}, cs{-1};
  rs.insert(rs.end(), rowCuts.begin(), rowCuts.end());
  cs.insert(cs.end(), colCuts.begin(), colCuts.end());
  rs.push_back(rc.rows);
  cs.push_back(rc.cols);
  for (int i = 0; i < rc.crossGaps && (!rowCuts.empty() || !colCuts.empty()); ++i) {
    // A cut, then the stretch of it that lies between two neighbouring rooms.
    const int which = rng.Range(0, static_cast<int>(rowCuts.size() + colCuts.size()));
    if (which < static_cast<int>(rowCuts.size())) {
      const int j = rng.Range(0, static_cast<int>(cs.size()) - 1);
      const int c = rng.Range(cs[static_cast<size_t>(j)] + 1, cs[static_cast<size_t>(j) + 1]);
      grid[static_cast<size_t>(rowCuts[static_cast<size_t>(which)] * rc.cols + c)] = 0;
    } else {
      const int j = rng.Range(0, static_cast<int>(rs.size()) - 1);
      const int r = rng.Range(rs[static_cast<size_t>(j)] + 1, rs[static_cast<size_t>(j) + 1]);
      grid[static_cast<size_t>(r * rc.cols + colCuts[static_cast<size_t>(which - rowCuts.size())])] = 0;
    }
  }
  std::vector<std::pair<RoomRect, RoomRect>> joined;
  if (rc.pairs) joined = JoinPairs(grid, rc, rs, cs, rng);
  auto paired = [&](int r0, int c0) {
    for (const auto& p : joined)
      if (p.first.Holds(r0, c0) || p.second.Holds(r0, c0)) return true;
    return false;
  };
  for (size_t i = 0; i + 1 < rs.size(); ++i)
    for (size_t j = 0; j + 1 < cs.size(); ++j) {
      const int r0 = rs[i] + 1, c0 = cs[j] + 1, h = rs[i + 1] - rs[i] - 1, w = cs[j + 1] - cs[j] - 1;
      if (paired(r0, c0)) continue;
      if (rc.roomMinExtra <= 0) {
        FillRoom(grid, rc.cols, r0, c0, h, w, rc, rng);
        continue;
      }
      // Each room on its own must be won, with taps to spare over its groups.
      const std::vector<int> empty = grid;
      for (int tries = 0; tries < 200; ++tries) {
        grid = empty;
        FillRoom(grid, rc.cols, r0, c0, h, w, rc, rng);
        ArrowGrid alone{rc.rows, rc.cols, grid};
        for (int k = 0; k < rc.rows * rc.cols; ++k) {
          const int r = k / rc.cols, c = k % rc.cols;
          if ((r < r0 || r >= r0 + h || c < c0 || c >= c0 + w) && alone.codes[static_cast<size_t>(k)] != 5)
            alone.codes[static_cast<size_t>(k)] = 0;
        }
        const ArrowBoard b(alone);
        if (b.won()) continue;
        const auto found = SolveArrow(alone, 20000);
        if (found.won && static_cast<int>(found.line.size()) - static_cast<int>(b.Groups().size()) >= rc.roomMinExtra)
          break;
      }
    }
  for (const auto& p : joined) FillPair(grid, rc, p.first, p.second, rng);
  // Bombs beside the walls between rooms: a blast there opens the way across.
  for (size_t i = 0; i + 1 < rs.size(); ++i)
    for (size_t j = 0; j + 1 < cs.size(); ++j)
      for (int b = 0; b < rc.wallBombs; ++b)
        for (int tries = 0; tries < 50; ++tries) {
          const int r = rng.Range(rs[i] + 1, rs[i + 1]), c = rng.Range(cs[j] + 1, cs[j + 1]);
          const bool besideCut = (r == rs[i] + 1 && rs[i] >= 0) || (r == rs[i + 1] - 1 && rs[i + 1] < rc.rows) ||
                                 (c == cs[j] + 1 && cs[j] >= 0) || (c == cs[j + 1] - 1 && cs[j + 1] < rc.cols);
          int& cell = grid[static_cast<size_t>(r * rc.cols + c)];
          if (!besideCut || cell != 0) continue;
          cell = 11;
          break;
        }
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(rc.rows));
  for (int y = 0; y < rc.rows; ++y)
    for (int x = 0; x < rc.cols; ++x) cells[static_cast<size_t>(y)].push_back(CellText(grid[static_cast<size_t>(y * rc.cols + x)]));
  return LevelText(level, cells);
}

std::vector<RoomRect> WalledRooms(const ArrowGrid& g) {
  // A line of walls with openings at most, two thirds of it wall at least.
  auto wallLine = [&](int n, int length, auto codeAt) {
    int walls = 0;
    for (int i = 0; i < length; ++i) {
      const int code = codeAt(n, i);
      if (code != 0 && code != 5) return false;
      walls += code == 5 ? 1 : 0;
    }
    return 3 * walls >= 2 * length;
  };
  std::vector<int> rs{-1}, cs{-1};
  for (int r = 1; r + 1 < g.rows; ++r)
    if (wallLine(r, g.cols, [&](int n, int i) { return g.codes[static_cast<size_t>(n * g.cols + i)]; })) rs.push_back(r);
  for (int c = 1; c + 1 < g.cols; ++c)
    if (wallLine(c, g.rows, [&](int n, int i) { return g.codes[static_cast<size_t>(i * g.cols + n)]; })) cs.push_back(c);
  rs.push_back(g.rows);
  cs.push_back(g.cols);
  std::vector<RoomRect> out;
  for (size_t i = 0; i + 1 < rs.size(); ++i)
    for (size_t j = 0; j + 1 < cs.size(); ++j)
      if (rs[i + 1] - rs[i] > 1 && cs[j + 1] - cs[j] > 1)
        out.push_back({rs[i] + 1, cs[j] + 1, rs[i + 1] - rs[i] - 1, cs[j + 1] - cs[j] - 1});
  return out;
}

bool RoomJoints::AllNeeded() const {
  if (parts.empty() || lone > 0) return false;
  for (const JointPart& p : parts)
    if (!p.needed()) return false;
  return true;
}

RoomJoints MeasureJoints(const ArrowGrid& grid, long maxStates, bool stopAtFree) {
  RoomJoints out;
  const std::vector<RoomRect> rects = WalledRooms(grid);
  out.walledRooms = static_cast<int>(rects.size());
  if (rects.size() < 2) return out;
  auto inAny = [&](int r, int c) {
    for (const RoomRect& q : rects)
      if (q.Holds(r, c)) return true;
    return false;
  };
  for (const ArrowGrid& part : ArrowRooms(grid)) {
    std::vector<size_t> in;
    for (size_t i = 0; i < rects.size(); ++i) {
      bool pieces = false;
      for (int k = 0; k < part.rows * part.cols && !pieces; ++k) {
        const int code = part.codes[static_cast<size_t>(k)];
        pieces = rects[i].Holds(k / part.cols, k % part.cols) && code != 0 && code != 5;
      }
      if (pieces) in.push_back(i);
    }
    if (in.size() < 2) {
      out.lone += static_cast<int>(in.size());
      continue;
    }
    JointPart jp;
    jp.rooms = static_cast<int>(in.size());
    jp.decided = jp.apartWon = true;
    for (size_t i : in) {
      ArrowGrid alone = part;
      for (int k = 0; k < part.rows * part.cols; ++k) {
        const int r = k / part.cols, c = k % part.cols;
        int& code = alone.codes[static_cast<size_t>(k)];
        if (!inAny(r, c)) code = 5;  // the openings walled up
        else if (!rects[i].Holds(r, c) && code != 5) code = 0;
      }
      const auto found = SolveArrow(alone, maxStates);
      jp.decided = jp.decided && (found.won || found.complete);
      jp.apartWon = jp.apartWon && found.won;
      jp.apartPar += static_cast<int>(found.line.size());
      const LevelPlayers players = MeasureArrowPlayers(alone, maxStates);
      jp.freeApart = jp.freeApart || (players.level.complete && players.level.random >= 1);
    }
    if (stopAtFree && jp.freeApart) {
      jp.decided = false;
      out.parts.push_back(jp);
      return out;
    }
    const auto whole = SolveArrow(part, maxStates);
    jp.decided = jp.decided && (whole.won || whole.complete);
    jp.par = whole.won ? static_cast<int>(whole.line.size()) : 0;
    out.parts.push_back(jp);
  }
  return out;
}

std::string MakeLightCandidate(const LightRecipe& rc, eng::Random& rng, int level) {
  std::vector<int> grid(static_cast<size_t>(rc.rows * rc.cols), 0);
  auto rnd = [&](int lo, int hi) { return rng.Range(lo, hi + 1); };
  // The cubes lie in one piece, grown from the middle, so that flips reach them.
  std::vector<int> placed{(rc.rows / 2) * rc.cols + rc.cols / 2};
  grid[static_cast<size_t>(placed[0])] = 2;
  const int want = std::min(rc.cubes, rc.rows * rc.cols);
  for (int tries = 0; static_cast<int>(placed.size()) < want && tries < 5000; ++tries) {
    const int k = placed[static_cast<size_t>(rnd(0, static_cast<int>(placed.size()) - 1))];
    const int d = rnd(0, 3);
    const int r = k / rc.cols + (d == 0 ? -1 : d == 1 ? 1 : 0), c = k % rc.cols + (d == 2 ? -1 : d == 3 ? 1 : 0);
    if (r < 0 || c < 0 || r >= rc.rows || c >= rc.cols || grid[static_cast<size_t>(r * rc.cols + c)]) continue;
    grid[static_cast<size_t>(r * rc.cols + c)] = 2;
    placed.push_back(r * rc.cols + c);
  }
  rng.Shuffle(placed);
  size_t i = 0;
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

}  // namespace model
