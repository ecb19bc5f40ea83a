/*
 * Each reachable board becomes a numbered node, and the figures for the level come from passes
 * over that graph. The two measuring functions feed BuildGraph into Work, one call for each
 * separately solved board, and Combine folds the results into the level. While the graph is built,
 * LockedCubes scores each new board, and the never-strand player later compares those scores
 * across a tap. Work needs a complete graph, since a board not yet expanded has no taps and would
 * look stuck.
 */
#include "levels/PlayerModels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace model {

namespace {

// The outer lists run in parallel, indexed by board number in order of discovery, with the start
// as 0. next[n][i] and taps[n][i] describe the same tap. Two taps that lead to the same board are
// both kept, so that board weighs twice in an average over taps.
struct Graph {
  std::vector<std::vector<int>> next;  // one entry per tap that changes the board
  std::vector<std::vector<std::pair<int, int>>> taps;  // the cell of each of those taps
  std::vector<char> won, lost;
  std::vector<int> locked;
  bool complete = true;
};

// The part of a board's bytes that tells it apart from every other.
template <class Board>
std::string KeyOf(const Board& b, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const size_t length = b.Encode(bytes);
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// Searches breadth first, with `boards` as both the store and the queue: add appends, the loop
// reads on. The limit is tested before a board is expanded, so the count can pass it by the
// children of one board: with a limit of 100, a board expanded at 100 may add 4, and the next
// round stops at 104.
template <class Board>
Graph BuildGraph(const Board& start, long maxBoards) {
  Graph g;
  std::unordered_map<std::string, int> index;
  std::vector<Board> boards;
  std::vector<uint8_t> bytes;
  auto add = [&](Board&& b, std::string&& key) {
    // The number offered is the one the board gets if it is new. For a known key emplace changes
    // nothing, and it->second is the number given earlier.
    auto [it, fresh] = index.emplace(std::move(key), static_cast<int>(boards.size()));
    if (fresh) {
      g.won.push_back(b.won());
      g.lost.push_back(b.lost());
      g.locked.push_back(LockedCubes(b));
      g.next.emplace_back();
      g.taps.emplace_back();
      boards.push_back(std::move(b));
    }
    return it->second;
  };
  add(Board(start), KeyOf(start, bytes));
  for (size_t n = 0; n < boards.size(); ++n) {
    if (static_cast<long>(boards.size()) > maxBoards) {
      g.complete = false;
      return g;
    }
    // Finished boards get no taps, so later passes see them as ends of the graph.
    if (g.won[n] || g.lost[n]) continue;
    const std::string before = KeyOf(boards[n], bytes);
    for (const auto& m : boards[n].Moves()) {
      // Play works on a copy because boards[n] must stay as it is for the remaining taps.
      Board b = boards[n];
      b.Play(m);
      std::string key = KeyOf(b, bytes);
      // A tap without effect would be a loop from the board to itself. Leaving it out also means
      // that a board where no tap has an effect ends with an empty list and counts as stuck.
      if (key == before) continue;
      const int child = add(std::move(b), std::move(key));
      g.next[n].push_back(child);
      g.taps[n].push_back({m.row, m.col});
    }
    boards[n] = Board();  // continued: only its place in the graph is needed now
  }
  return g;
}

// The win chance of a player who, on each board, taps at random among the
// taps `allowed` keeps (all of them when it keeps none).
template <class Allowed>
std::vector<double> Chances(const Graph& g, const std::vector<int>& order, bool cyclic, const Allowed& allowed) {
  // Starting from 0 matters when there are cycles: two boards that lead only to each other would
  // agree on any shared value, and from 0 they rightly stay at 0. Values are updated in place, so
  // later boards in a pass already use the new ones.
  std::vector<double> p(g.won.size(), 0);
  for (size_t n = 0; n < p.size(); ++n) p[n] = g.won[n] ? 1 : 0;
  // Without a cycle, one pass from the far end is exact; with one, passes until it settles.
  for (int pass = 0; pass < (cyclic ? 10000 : 1); ++pass) {
    double moved = 0;
    for (int n : order) {
      const auto& kids = g.next[static_cast<size_t>(n)];
      if (g.won[static_cast<size_t>(n)] || kids.empty()) continue;
      double sum = 0;
      int count = 0;
      for (int k : kids)
        if (allowed(n, k)) sum += p[static_cast<size_t>(k)], ++count;
      // When the filter rejects every tap, all are averaged, which also keeps count above zero for
      // the division. With children at 1, 0.5, 0 and 0, keeping the first two gives 0.75; keeping
      // none gives 1.5 / 4 = 0.375.
      if (count == 0)
        for (int k : kids) sum += p[static_cast<size_t>(k)], ++count;
      const double v = sum / count;
      moved = std::max(moved, std::fabs(v - p[static_cast<size_t>(n)]));
      p[static_cast<size_t>(n)] = v;
    }
    if (moved < 1e-13) break;
  }
  return p;
}

PlayerChances Work(const Graph& g, int lookAhead) {
  PlayerChances out;
  out.complete = g.complete;
  out.boards = static_cast<long>(g.won.size());
  if (!g.complete) return out;
  const size_t count = g.won.size();
  // Children before parents (a depth-first finishing order); a tap back to a
  // board still open is a cycle.
  std::vector<int> order;
  // 0 is unseen, 1 is on the stack, 2 is finished.
  std::vector<char> state(count, 0);
  bool cyclic = false;
  std::vector<std::pair<int, size_t>> stack{{0, 0}};
  state[0] = 1;
  while (!stack.empty()) {
    // These references point into the stack, and push_back may move it. So i is advanced before
    // the push, and neither is used after it.
    auto& [n, i] = stack.back();
    const auto& kids = g.next[static_cast<size_t>(n)];
    if (i < kids.size()) {
      const int k = kids[i++];
      if (state[static_cast<size_t>(k)] == 1) cyclic = true;
      if (state[static_cast<size_t>(k)] == 0) {
        state[static_cast<size_t>(k)] = 1;
        stack.push_back({k, 0});
      }
      continue;
    }
    state[static_cast<size_t>(n)] = 2;
    order.push_back(n);
    stack.pop_back();
  }
  // dead[h][n]: not won, and stuck within h taps whatever is tapped.
  const int depth = std::max(lookAhead, 2);
  // Layer 0 holds boards that are lost or have no taps; each further layer adds boards whose every
  // tap leads into the layer before. At least two layers are built, because the late-decision test
  // below reads dead[1] whatever lookAhead is.
  std::vector<std::vector<char>> dead(static_cast<size_t>(depth), std::vector<char>(count, 0));
  for (int h = 0; h < depth; ++h)
    for (size_t n = 0; n < count; ++n) {
      if (g.won[n]) continue;
      bool all = true;
      if (h > 0)
        for (int k : g.next[n]) all = all && dead[static_cast<size_t>(h - 1)][static_cast<size_t>(k)];
      dead[static_cast<size_t>(h)][n] = g.lost[n] || g.next[n].empty() || (h > 0 && all);
    }
  // Where a win can still be reached, and in how few taps.
  std::vector<int> toWin(count, -1);
  for (size_t n = 0; n < count; ++n)
    if (g.won[n]) toWin[n] = 0;
  // Repeats until nothing shortens, since with cycles a child may be settled after its parent.
  // Boards from which no win can be reached keep -1.
  for (bool more = true; more;) {
    more = false;
    for (int n : order) {
      int best = toWin[static_cast<size_t>(n)];
      for (int k : g.next[static_cast<size_t>(n)])
        if (toWin[static_cast<size_t>(k)] >= 0 && (best < 0 || toWin[static_cast<size_t>(k)] + 1 < best))
          best = toWin[static_cast<size_t>(k)] + 1;
      if (best != toWin[static_cast<size_t>(n)]) toWin[static_cast<size_t>(n)] = best, more = true;
    }
  }
  // The tap itself uses up one of the looks, so 3 taps ahead reads dead[2], the boards stuck
  // within two more taps. lookAhead must be at least 1.
  const auto& far = dead[static_cast<size_t>(lookAhead - 1)];
  out.random = Chances(g, order, cyclic, [](int, int) { return true; })[0];
  out.lookAhead = Chances(g, order, cyclic, [&](int, int k) { return !far[static_cast<size_t>(k)]; })[0];
  // A tap is kept when the number of locked cubes does not rise; which cubes they are is not
  // compared.
  out.neverStrand = Chances(g, order, cyclic, [&](int n, int k) {
    return g.locked[static_cast<size_t>(k)] <= g.locked[static_cast<size_t>(n)];
  })[0];
  out.par = toWin[0] < 0 ? 0 : toWin[0];
  // Walks from the start down the distances, say 3, 2, 1, 0. A child exactly one nearer always
  // exists because toWin has settled, so step is set on each round. A start that is won or cannot
  // be won skips the loop.
  for (int n = 0; toWin[0] > 0 && toWin[static_cast<size_t>(n)] > 0;) {
    int step = -1;
    bool late = false;
    const auto& kids = g.next[static_cast<size_t>(n)];
    for (size_t i = 0; i < kids.size(); ++i) {
      const int k = kids[i];
      if (step < 0 && toWin[static_cast<size_t>(k)] == toWin[static_cast<size_t>(n)] - 1) {
        step = k;
        out.line.push_back(g.taps[static_cast<size_t>(n)][i]);
      }
      late = late || (toWin[static_cast<size_t>(k)] < 0 && !dead[1][static_cast<size_t>(k)]);
    }
    out.lateDecisions += late ? 1 : 0;
    n = step;
  }
  return out;
}

// The level starts with chances of 1 and sums of 0, so no rooms at all leaves a chance of 1. Rooms
// with chances 0.5 and 0.4 give 0.2, while their pars add up. One incomplete room makes the level
// incomplete.
void Combine(LevelPlayers& lp) {
  PlayerChances& all = lp.level;
  for (const PlayerChances& r : lp.rooms) {
    all.complete = all.complete && r.complete;
    all.boards += r.boards;
    all.random *= r.random;
    all.lookAhead *= r.lookAhead;
    all.neverStrand *= r.neverStrand;
    all.par += r.par;
    all.lateDecisions += r.lateDecisions;
    all.line.insert(all.line.end(), r.line.begin(), r.line.end());
  }
}

}  // namespace

// maxBoards limits each room by itself, not their sum. Rooms already won are left out.
LevelPlayers MeasureArrowPlayers(const ArrowGrid& grid, long maxBoards, int lookAhead) {
  LevelPlayers lp;
  for (const ArrowGrid& room : ArrowRooms(grid)) {
    const ArrowBoard b(room);
    if (b.won()) continue;
    lp.rooms.push_back(Work(BuildGraph(b, maxBoards), lookAhead));
  }
  Combine(lp);
  return lp;
}

LevelPlayers MeasureLightPlayers(const LightGrid& grid, long maxBoards, int lookAhead) {
  LevelPlayers lp;
  lp.rooms.push_back(Work(BuildGraph(LightBoard(grid), maxBoards), lookAhead));
  Combine(lp);
  return lp;
}

// Begins with every group that is blocked at once, then strikes out those something could still
// free, until none is left to strike. Groups that only block each other therefore stay in.
int LockedCubes(const ArrowBoard& b) {
  const int rows = b.rows(), cols = b.cols();
  const std::vector<std::vector<int>> groups = b.Groups();
  std::vector<int> owner(static_cast<size_t>(rows * cols), -1);
  for (size_t g = 0; g < groups.size(); ++g)
    for (int k : groups[g]) owner[static_cast<size_t>(k)] = static_cast<int>(g);
  // 1 lowers the column, 2 lowers the row, 3 raises the column and 4 raises the row.
  auto step = [](int dir, int& dr, int& dc) {
    dr = dir == 2 ? -1 : dir == 4 ? 1 : 0;
    dc = dir == 1 ? -1 : dir == 3 ? 1 : 0;
  };
  // For each member, the first cell that stops it and the gap before it (-1: none).
  auto stopper = [&](int k, int& gap) {
    // Cubes of the member's own group are walked over but still add to the gap. So gap 0 means the
    // stopper is the very next cell; a member behind one of its own cubes gets at least 1.
    const int g = owner[static_cast<size_t>(k)];
    int dr, dc;
    step(b.code(k / cols, k % cols), dr, dc);
    gap = 0;
    for (int r = k / cols + dr, c = k % cols + dc; r >= 0 && c >= 0 && r < rows && c < cols; r += dr, c += dc, ++gap) {
      const int code = b.code(r, c), at = r * cols + c;
      if (code >= 5 && code <= 9) return -1;  // runs into the wall
      if (code == 11 || (code >= 1 && code <= 4 && owner[static_cast<size_t>(at)] != g)) return at;
    }
    return -1;
  };
  std::vector<char> in(groups.size(), 0);
  for (size_t g = 0; g < groups.size(); ++g) {
    bool blocked = false, bomb = false;
    for (int k : groups[g]) {
      int gap;
      const int s = stopper(k, gap);
      if (s >= 0 && gap == 0) blocked = true, bomb = bomb || b.code(s / cols, s % cols) == 11;
    }
    // One bomb right in front of a member is enough to keep the group out.
    in[g] = blocked && !bomb;
  }
  // A cell a moving wall may run over, or a bomb may blast.
  std::vector<char> threatened(static_cast<size_t>(rows * cols), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int code = b.code(r, c);
      if (code == 11)
        for (int y = r - 1; y <= r + 1; ++y)
          for (int x = c - 1; x <= c + 1; ++x)
            if (y >= 0 && x >= 0 && y < rows && x < cols) threatened[static_cast<size_t>(y * cols + x)] = 1;
      if (code >= 6 && code <= 9) {
        int dr, dc;
        // Codes 6 to 9 less 5 give directions 1 to 4: 8 becomes 3 and threatens every cell to its
        // right up to the edge, whatever stands between.
        step(code - 5, dr, dc);
        for (int y = r + dr, x = c + dc; y >= 0 && x >= 0 && y < rows && x < cols; y += dr, x += dc)
          threatened[static_cast<size_t>(y * cols + x)] = 1;
      }
    }
  // Flags only go from 1 to 0, so this ends. If A is blocked by B and B by a free C, B is struck
  // out first and that in turn frees A.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (!in[g]) continue;
      bool free = false;
      for (int k : groups[g]) {
        int gap;
        const int s = stopper(k, gap);
        // A bomb at gap 0 has already ruled the group out, so s is an arrow cube here. Its owner
        // is used as an index, so Groups must cover every such cube.
        free = free || threatened[static_cast<size_t>(k)] || (s >= 0 && gap == 0 && !in[static_cast<size_t>(owner[static_cast<size_t>(s)])]);
      }
      // A group that may still move could bump into it and knock it loose.
      for (size_t h = 0; h < groups.size() && !free; ++h) {
        // Any gap counts here, and a bomb's owner of -1 matches no group.
        if (in[h]) continue;
        for (int k : groups[h]) {
          int gap;
          const int s = stopper(k, gap);
          free = free || (s >= 0 && owner[static_cast<size_t>(s)] == static_cast<int>(g));
        }
      }
      if (free) in[g] = 0, changed = true;
    }
  }
  int locked = 0;
  for (size_t g = 0; g < groups.size(); ++g) locked += in[g] ? static_cast<int>(groups[g].size()) : 0;
  return locked;
}

// Cells are only ever emptied, so a dark cube with four empty or outside neighbours stays dark. A
// neighbour of any camp, even a dark one, keeps it from being counted.
int LockedCubes(const LightBoard& b) {
  int locked = 0;
  for (int r = 0; r < b.rows(); ++r)
    for (int c = 0; c < b.cols(); ++c) {
      if (b.code(r, c) != 1) continue;
      const bool alone = (r == 0 || b.code(r - 1, c) == 0) && (c == 0 || b.code(r, c - 1) == 0) &&
                         (r == b.rows() - 1 || b.code(r + 1, c) == 0) && (c == b.cols() - 1 || b.code(r, c + 1) == 0);
      locked += alone ? 1 : 0;
    }
  return locked;
}

}  // namespace model
