#include "levels/ArrowModel.h"

#include <algorithm>
#include <queue>

#include "board/LocalData.h"
#include "engine/Error.h"
#include "engine/WholeNumber.h"

namespace model {

namespace {

constexpr int kNoStop = 20;
constexpr int kMaxLength = 21;

// Times in hundredths of a second after the move comes to rest, as the pieces
// run them: a bump touches its neighbour 0.05 s after it starts and ends at
// 0.23 s; a touched bomb goes off 0.03 s later, a bomb in a blast 0.2 s later.
constexpr int kTouch = 5;
constexpr int kBumpEnd = 23;
constexpr int kTouchedBomb = 3;
constexpr int kChainedBomb = 20;

bool Step(int dir, int& dr, int& dc) {
  dr = dc = 0;
  switch (dir) {
    case 1: dc = -1; return true;
    case 2: dr = -1; return true;
    case 3: dc = 1; return true;
    case 4: dr = 1; return true;
    default: return false;
  }
}

bool IsCube(int code) { return code >= 1 && code <= 4; }
bool IsWall(int code) { return code >= 5 && code <= 9; }
bool IsMovingWall(int code) { return code >= 6 && code <= 9; }
bool CubeStop(int code) { return IsCube(code) || code == 11; }
bool WallStop(int code) { return IsWall(code) || code == 11; }

std::string Where(const std::string& source, size_t line, size_t cell) {
  return source + " line " + std::to_string(line + 1) + " cell " + std::to_string(cell + 1);
}

}  // namespace

ArrowGrid ParseArrowLevel(std::string_view text, const std::string& source) {
  const std::vector<std::string> lines = LocalData::SplitLines(text);
  if (lines.size() < 2)
    throw eng::Error(source + ": only " + std::to_string(lines.size()) +
                     " line; a level needs a header line and at least one row");
  ArrowGrid g;
  g.rows = static_cast<int>(lines.size()) - 1;
  g.cols = static_cast<int>(LocalData::SplitCells(lines[1]).size()) - 1;
  if (g.cols > kMaxLength || g.rows > kMaxLength)
    throw eng::Error(source + ": a board of " + std::to_string(g.rows) + " x " + std::to_string(g.cols) +
                     "; a board has at most " + std::to_string(kMaxLength) + " rows and columns");
  g.codes.assign(static_cast<size_t>(g.rows * std::max(g.cols, 0)), 0);
  for (size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string> cells = LocalData::SplitCells(lines[r]);
    if (cells.size() < 2) continue;
    for (size_t i = 1; i < cells.size(); ++i) {
      if (static_cast<int>(i) > g.cols)
        throw eng::Error(Where(source, r, i) + ": the line has " + std::to_string(cells.size()) +
                         " cells, more than the " + std::to_string(g.cols + 1) + " of line 2 (the first row)");
      const std::string& cell = cells[i];
      const size_t colon = cell.find(':');
      const std::string_view first = std::string_view(cell).substr(0, colon);
      int code = 0;
      if (!eng::ParseWholeNumber(first, code))
        throw eng::Error(Where(source, r, i) + ": " + eng::WholeNumberError(first));
      if (code == 6) {
        int d = 0;
        if (colon == std::string::npos)
          throw eng::Error(Where(source, r, i) + ": \"" + cell + "\" is a moving wall without a direction (6:1 to 6:4)");
        std::string_view rest = std::string_view(cell).substr(colon + 1);
        rest = rest.substr(0, rest.find(':'));
        if (!eng::ParseWholeNumber(rest, d) || d < 1 || d > 4)
          throw eng::Error(Where(source, r, i) + ": \"" + cell + "\": the direction is not 1 to 4");
        code = 5 + d;
      }
      g.codes[(r - 1) * static_cast<size_t>(g.cols) + (i - 1)] = code;
    }
  }
  return g;
}

struct ArrowBoard::Event {
  enum Kind { kTouchAhead, kBumpOver, kBlast } kind;
  int time;
  int seq;
  int what;  // a group, or a bomb's cell
  int dir;
  bool knocked = false;  // a bump passed on by another group
  bool operator>(const Event& o) const { return time != o.time ? time > o.time : seq > o.seq; }
};

ArrowBoard::ArrowBoard(const ArrowGrid& grid) : rows_(grid.rows), cols_(grid.cols) {
  const int n = rows_ * cols_;
  code_.assign(static_cast<size_t>(n), 0);
  owner_.assign(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    const int c = grid.codes[static_cast<size_t>(i)];
    // Codes with no piece keep no meaning for the rules beyond "not empty".
    code_[static_cast<size_t>(i)] = static_cast<int8_t>(c >= 0 && c < 100 ? c : 99);
  }
  for (int i = 0; i < n; ++i) {
    if (!IsCube(code_[static_cast<size_t>(i)]) || owner_[static_cast<size_t>(i)] >= 0) continue;
    Group g;
    for (int cell : Region(i)) {
      g.cells.push_back(static_cast<int16_t>(cell));
      owner_[static_cast<size_t>(cell)] = static_cast<int16_t>(groups_.size());
    }
    groups_.push_back(std::move(g));
  }
}

int ArrowBoard::cubes() const {
  int n = 0;
  for (int8_t c : code_) n += IsCube(c) ? 1 : 0;
  return n;
}

std::vector<std::vector<int>> ArrowBoard::Groups() const {
  std::vector<std::vector<int>> out;
  for (const Group& g : groups_)
    if (!g.cells.empty()) out.emplace_back(g.cells.begin(), g.cells.end());
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return out;
}

std::vector<int> ArrowBoard::Region(int cell) const {
  const int t = code_[static_cast<size_t>(cell)];
  std::vector<int> list{cell};
  if (t == 0) return {};
  for (size_t i = 0; i < list.size(); ++i) {
    const int r = list[i] / cols_, c = list[i] % cols_;
    const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
    for (const auto& n : next) {
      if (!In(n[0], n[1])) continue;
      const int k = Idx(n[0], n[1]);
      if (code_[static_cast<size_t>(k)] == t && std::find(list.begin(), list.end(), k) == list.end())
        list.push_back(k);
    }
  }
  return list;
}

void ArrowBoard::RemoveMember(int g, int cell) {
  auto& cells = groups_[static_cast<size_t>(g)].cells;
  cells.erase(std::remove(cells.begin(), cells.end(), static_cast<int16_t>(cell)), cells.end());
}

void ArrowBoard::KillCube(int cell) {
  const int g = owner_[static_cast<size_t>(cell)];
  if (g >= 0) RemoveMember(g, cell);
  code_[static_cast<size_t>(cell)] = 0;
  owner_[static_cast<size_t>(cell)] = -1;
}

// One call splits off one region at most, read from the grid: cubes of another
// group that touch it with the same direction come along.
void ArrowBoard::Split(int g) {
  const std::vector<int16_t> members = groups_[static_cast<size_t>(g)].cells;
  if (members.size() < 2) return;
  std::vector<int> reference;
  for (size_t i = 0; i < members.size(); ++i) {
    const int m = members[i];
    if (!IsCube(code_[static_cast<size_t>(m)])) continue;
    if (i == 0) reference = Region(m);
    if (std::find(reference.begin(), reference.end(), m) != reference.end()) continue;
    const int ng = static_cast<int>(groups_.size());
    groups_.push_back({});
    for (int cell : Region(m)) {
      const int old = owner_[static_cast<size_t>(cell)];
      if (old >= 0) RemoveMember(old, cell);
      owner_[static_cast<size_t>(cell)] = static_cast<int16_t>(ng);
      groups_[static_cast<size_t>(ng)].cells.push_back(static_cast<int16_t>(cell));
    }
    return;
  }
}

void ArrowBoard::RunEvents(std::vector<Event>& start) {
  std::priority_queue<Event, std::vector<Event>, std::greater<Event>> q;
  int seq = 0;
  std::vector<bool> busy(groups_.size(), false);
  auto push = [&](Event e) {
    e.seq = seq++;
    q.push(e);
  };
  auto bump = [&](int g, int dir, int t, bool knocked) {
    if (static_cast<size_t>(g) >= busy.size()) busy.resize(static_cast<size_t>(g) + 1, false);
    busy[static_cast<size_t>(g)] = true;
    happened_.knocks += knocked ? 1 : 0;
    push({Event::kTouchAhead, t + kTouch, 0, g, dir, knocked});
    push({Event::kBumpOver, t + kBumpEnd, 0, g, dir});
  };
  for (const Event& e : start) {
    if (e.kind == Event::kBumpOver)  // a bump that starts now
      bump(e.what, e.dir, e.time, false);
    else
      push(e);
  }
  while (!q.empty()) {
    const Event e = q.top();
    q.pop();
    if (e.kind == Event::kBlast) {
      if (code_[static_cast<size_t>(e.what)] != 11) continue;  // a bomb goes off once
      code_[static_cast<size_t>(e.what)] = 0;
      ++happened_.blasts;
      happened_.chained += e.knocked ? 1 : 0;
      const int r0 = e.what / cols_, c0 = e.what % cols_;
      for (int r = r0 - 1; r <= r0 + 1; ++r)
        for (int c = c0 - 1; c <= c0 + 1; ++c) {
          if ((r == r0 && c == c0) || !In(r, c)) continue;
          const int k = Idx(r, c);
          const int code = code_[static_cast<size_t>(k)];
          if (IsCube(code))
            KillCube(k);
          else if (IsWall(code))
            code_[static_cast<size_t>(k)] = 0;
          else if (code == 11)
            push({Event::kBlast, e.time + kChainedBomb, 0, k, 0, true});
        }
      continue;
    }
    if (e.kind == Event::kBumpOver) {
      busy[static_cast<size_t>(e.what)] = false;
      const int n = groups_[static_cast<size_t>(e.what)].reshnum;
      for (int i = 0; i < n; ++i) Split(e.what);
      continue;
    }
    // The group stands a little into the cells ahead of its cubes.
    int dr, dc;
    Step(e.dir, dr, dc);
    Group& g = groups_[static_cast<size_t>(e.what)];
    const std::vector<int16_t> members = g.cells;
    for (int m : members) {
      if (owner_[static_cast<size_t>(m)] != e.what) continue;
      const int r = m / cols_ + dr, c = m % cols_ + dc;
      const int ahead = In(r, c) ? code_[static_cast<size_t>(Idx(r, c))] : 5;  // the border is a wall
      if (IsWall(ahead)) {
        ++groups_[static_cast<size_t>(e.what)].reshnum;
        happened_.knockKills += e.knocked ? 1 : 0;
        KillCube(m);
      } else if (IsCube(ahead)) {
        const int other = owner_[static_cast<size_t>(Idx(r, c))];
        if (other >= 0 && other != e.what &&
            !(static_cast<size_t>(other) < busy.size() && busy[static_cast<size_t>(other)]))
          bump(other, e.dir, e.time, true);
      } else if (ahead == 11) {
        push({Event::kBlast, e.time + kTouchedBomb, 0, Idx(r, c), 0});
      }
    }
  }
}

void ArrowBoard::SlideGroup(int gi) {
  Group& g = groups_[static_cast<size_t>(gi)];
  const std::vector<int16_t> members = g.cells;
  if (members.empty()) return;
  const int dir = code_[static_cast<size_t>(members.front())];
  int dr, dc;
  if (!Step(dir, dr, dc)) return;
  auto contains = [&](int cell) {
    return std::find(members.begin(), members.end(), static_cast<int16_t>(cell)) != members.end();
  };
  int d = kNoStop;
  std::vector<int> toWall(members.size(), kNoStop);
  for (size_t i = 0; i < members.size(); ++i) {
    int r = members[i] / cols_, c = members[i] % cols_;
    for (int counter = -1; In(r, c); ++counter, r += dr, c += dc) {
      const int code = code_[static_cast<size_t>(Idx(r, c))];
      if (IsWall(code)) {
        toWall[i] = counter;
        break;
      }
      if (CubeStop(code) && !contains(Idx(r, c))) {
        d = std::min(d, counter);
        break;
      }
    }
  }
  for (int m : members) {
    code_[static_cast<size_t>(m)] = 0;
    owner_[static_cast<size_t>(m)] = -1;
  }
  std::vector<int16_t> kept;
  int wallDeaths = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    if (d >= kNoStop) continue;  // every member runs into the border or a wall
    const int nr = members[i] / cols_ + dr * d, nc = members[i] % cols_ + dc * d;
    bool write = toWall[i] > d && In(nr, nc);
    switch (dir) {
      case 1: write = write && nc >= 1; break;
      case 2: write = write && nr >= 1; break;
      case 3: write = write && nc <= cols_ - 2; break;
      case 4: write = write && nr <= rows_ - 2; break;
    }
    if (!write) {
      // It touches a wall on its way or in its bump, where its own cell counts.
      if (In(nr, nc)) ++wallDeaths;
      continue;
    }
    const int k = Idx(nr, nc);
    code_[static_cast<size_t>(k)] = static_cast<int8_t>(dir);
    owner_[static_cast<size_t>(k)] = static_cast<int16_t>(gi);
    kept.push_back(static_cast<int16_t>(k));
  }
  groups_[static_cast<size_t>(gi)].cells = kept;
  groups_[static_cast<size_t>(gi)].reshnum += wallDeaths;
  if (d >= kNoStop) return;
  std::vector<Event> start{{Event::kBumpOver, 0, 0, gi, dir}};
  RunEvents(start);
}

void ArrowBoard::MoveWalls(int cell) {
  const std::vector<int> block = Region(cell);
  const int tag = code_[static_cast<size_t>(cell)] - 5;
  int dr, dc;
  Step(tag, dr, dc);
  auto room = [&](int k) {
    const int r = k / cols_, c = k % cols_;
    switch (tag) {
      case 1: return c;
      case 2: return r;
      case 3: return cols_ - 1 - c;
      default: return rows_ - 1 - r;
    }
  };
  auto inBlock = [&](int k) { return std::find(block.begin(), block.end(), k) != block.end(); };
  int d = room(cell);
  for (int k : block) {
    int gap = 0;
    for (int r = k / cols_ + dr, c = k % cols_ + dc; In(r, c); r += dr, c += dc, ++gap) {
      if (WallStop(code_[static_cast<size_t>(Idx(r, c))]) && !inBlock(Idx(r, c))) {
        d = std::min(d, gap);
        break;
      }
    }
    d = std::min(d, room(k));
  }
  const int8_t wallCode = code_[static_cast<size_t>(cell)];
  for (int k : block) code_[static_cast<size_t>(k)] = 0;
  // The walls run over the cubes on their way; nearer ones first.
  for (int step = 1; step <= d; ++step)
    for (int k : block) {
      const int t = Idx(k / cols_ + dr * step, k % cols_ + dc * step);
      if (!IsCube(code_[static_cast<size_t>(t)])) continue;
      crushed_.push_back(owner_[static_cast<size_t>(t)]);
      ++happened_.crushes;
      KillCube(t);
    }
  for (int g : crushed_)
    if (g >= 0) Split(g);
  std::vector<int> ends;
  for (int k : block) {
    const int t = Idx(k / cols_ + dr * d, k % cols_ + dc * d);
    code_[static_cast<size_t>(t)] = wallCode;
    ends.push_back(t);
  }
  // On arrival the walls stand a little into the cells ahead: a bomb there is
  // touched, a cube there has touched a wall.
  std::vector<Event> start;
  for (int t : ends) {
    const int r = t / cols_ + dr, c = t % cols_ + dc;
    if (!In(r, c)) continue;
    const int k = Idx(r, c);
    const int code = code_[static_cast<size_t>(k)];
    if (IsCube(code)) {
      ++groups_[static_cast<size_t>(owner_[static_cast<size_t>(k)])].reshnum;
      KillCube(k);
    } else if (code == 11) {
      start.push_back({Event::kBlast, kTouchedBomb, 0, k, 0});
    }
  }
  RunEvents(start);
}

void ArrowBoard::Tap(int row, int col) {
  if (!In(row, col)) return;
  const int k = Idx(row, col);
  const int code = code_[static_cast<size_t>(k)];
  if (IsCube(code) && owner_[static_cast<size_t>(k)] >= 0) {
    SlideGroup(owner_[static_cast<size_t>(k)]);
  } else if (IsMovingWall(code)) {
    MoveWalls(k);
  } else if (code == 11) {
    std::vector<Event> start{{Event::kBlast, 0, 0, k, 0}};
    RunEvents(start);
  }
}

std::vector<ArrowMove> ArrowBoard::Moves() const {
  std::vector<ArrowMove> out;
  std::vector<bool> wallSeen(code_.size(), false);
  for (int k = 0; k < rows_ * cols_; ++k) {
    const int code = code_[static_cast<size_t>(k)];
    bool tap = false;
    if (IsCube(code)) {
      const int g = owner_[static_cast<size_t>(k)];
      tap = g >= 0 && groups_[static_cast<size_t>(g)].cells.front() == k;
    } else if (IsMovingWall(code) && !wallSeen[static_cast<size_t>(k)]) {
      for (int w : Region(k)) wallSeen[static_cast<size_t>(w)] = true;
      tap = true;
    } else if (code == 11) {
      tap = true;
    }
    if (tap) out.push_back({k / cols_, k % cols_});
  }
  return out;
}

// Something on the board may one day reach cell (r0, c0): a cube of another
// group or a moving wall on its row or column that points toward it.
bool ArrowBoard::Reachable(int r0, int c0, int gi) const {
  for (int x = 0; x < cols_; ++x) {
    const int k = Idx(r0, x), code = code_[static_cast<size_t>(k)];
    if (x == c0 || owner_[static_cast<size_t>(k)] == gi) continue;
    if (x < c0 && (code == 3 || code == 8)) return true;
    if (x > c0 && (code == 1 || code == 6)) return true;
  }
  for (int y = 0; y < rows_; ++y) {
    const int k = Idx(y, c0), code = code_[static_cast<size_t>(k)];
    if (y == r0 || owner_[static_cast<size_t>(k)] == gi) continue;
    if (y < r0 && (code == 4 || code == 9)) return true;
    if (y > r0 && (code == 2 || code == 7)) return true;
  }
  return false;
}

bool ArrowBoard::Isolated(int gi) const {
  const std::vector<int16_t>& members = groups_[static_cast<size_t>(gi)].cells;
  const int dir = code_[static_cast<size_t>(members.front())];
  int dr, dc;
  Step(dir, dr, dc);
  auto nearBomb = [&](int r0, int c0) {
    for (int r = r0 - 1; r <= r0 + 1; ++r)
      for (int c = c0 - 1; c <= c0 + 1; ++c)
        if (In(r, c) && code_[static_cast<size_t>(Idx(r, c))] == 11) return true;
    return false;
  };
  for (int m : members) {
    const int r0 = m / cols_, c0 = m % cols_;
    // Its way out never changes: empty cells that nothing can enter, up to the
    // border or a fixed wall that no blast can take away.
    for (int r = r0 + dr, c = c0 + dc; In(r, c); r += dr, c += dc) {
      const int k = Idx(r, c), code = code_[static_cast<size_t>(k)];
      if (owner_[static_cast<size_t>(k)] == gi) continue;
      if (code == 5 && !nearBomb(r, c)) break;
      if (code != 0 || Reachable(r, c, gi)) return false;
    }
    // Nothing can ever reach it, blast it, or come beside it to knock it.
    if (Reachable(r0, c0, gi) || nearBomb(r0, c0)) return false;
    const int side[4][2] = {{r0 - 1, c0}, {r0 + 1, c0}, {r0, c0 - 1}, {r0, c0 + 1}};
    for (const auto& n : side) {
      if (!In(n[0], n[1])) continue;
      const int k = Idx(n[0], n[1]), code = code_[static_cast<size_t>(k)];
      if (owner_[static_cast<size_t>(k)] == gi) continue;
      if (IsCube(code) || IsMovingWall(code) || Reachable(n[0], n[1], gi)) return false;
    }
  }
  return true;
}

std::vector<ArrowMove> ArrowBoard::SearchMoves() const {
  for (size_t g = 0; g < groups_.size(); ++g) {
    if (groups_[g].cells.empty() || !Isolated(static_cast<int>(g))) continue;
    const int k = groups_[g].cells.front();
    return {{k / cols_, k % cols_}};
  }
  return Moves();
}

std::string ArrowBoard::Codes() const {
  std::string s;
  s.reserve(code_.size());
  for (int8_t c : code_) s += static_cast<char>('a' + c);
  return s;
}

std::string ArrowBoard::Key() const {
  std::string s = Codes();
  std::vector<int> order;
  for (size_t g = 0; g < groups_.size(); ++g)
    if (!groups_[g].cells.empty()) order.push_back(static_cast<int>(g));
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return groups_[static_cast<size_t>(a)].cells.front() < groups_[static_cast<size_t>(b)].cells.front();
  });
  std::vector<int> rank(groups_.size(), -1);
  for (size_t i = 0; i < order.size(); ++i) rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
  auto put = [&](int v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
  };
  for (int g : order) {
    const Group& gr = groups_[static_cast<size_t>(g)];
    s += '|';
    for (int16_t c : gr.cells) put(c);
    // Only a group of several cubes can still be split.
    const int size = static_cast<int>(gr.cells.size());
    s += static_cast<char>(size > 1 ? std::min(gr.reshnum, size) : 0);
  }
  s += '#';
  for (int16_t g : crushed_)
    if (g >= 0 && groups_[static_cast<size_t>(g)].cells.size() > 1) put(rank[static_cast<size_t>(g)]);
  return s;
}

}  // namespace model

namespace model {

std::vector<ArrowGrid> ArrowRooms(const ArrowGrid& grid) {
  const int rows = grid.rows, cols = grid.cols;
  auto in = [&](int r, int c) { return r >= 0 && c >= 0 && r < rows && c < cols; };
  std::vector<bool> solid(static_cast<size_t>(rows * cols), false);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (grid.at(r, c) != 5) continue;
      bool nearBomb = false;
      for (int y = r - 1; y <= r + 1; ++y)
        for (int x = c - 1; x <= c + 1; ++x) nearBomb = nearBomb || (in(y, x) && grid.at(y, x) == 11);
      solid[static_cast<size_t>(r * cols + c)] = !nearBomb;
    }
  std::vector<int> room(static_cast<size_t>(rows * cols), -1);
  int rooms = 0;
  for (int k = 0; k < rows * cols; ++k) {
    if (solid[static_cast<size_t>(k)] || room[static_cast<size_t>(k)] >= 0) continue;
    std::vector<int> todo{k};
    room[static_cast<size_t>(k)] = rooms;
    while (!todo.empty()) {
      const int t = todo.back();
      todo.pop_back();
      for (int y = t / cols - 1; y <= t / cols + 1; ++y)
        for (int x = t % cols - 1; x <= t % cols + 1; ++x) {
          const int n = y * cols + x;
          if (!in(y, x) || solid[static_cast<size_t>(n)] || room[static_cast<size_t>(n)] >= 0) continue;
          room[static_cast<size_t>(n)] = rooms;
          todo.push_back(n);
        }
    }
    ++rooms;
  }
  std::vector<ArrowGrid> out;
  for (int i = 0; i < rooms; ++i) {
    ArrowGrid g = grid;
    bool pieces = false;
    for (int k = 0; k < rows * cols; ++k) {
      if (solid[static_cast<size_t>(k)]) continue;
      if (room[static_cast<size_t>(k)] != i) g.codes[static_cast<size_t>(k)] = 0;
      else pieces = pieces || g.codes[static_cast<size_t>(k)] != 0;
    }
    if (pieces) out.push_back(std::move(g));
  }
  if (out.empty()) out.push_back(grid);
  return out;
}

SearchResult<ArrowMove> SolveArrow(const ArrowGrid& grid, long maxStates) {
  SearchResult<ArrowMove> all;
  all.won = all.complete = true;
  for (const ArrowGrid& room : ArrowRooms(grid)) {
    ArrowBoard b(room);
    if (b.won()) continue;  // walls and bombs only: nothing to win there
    SearchResult<ArrowMove> r = ShortestWin(b, maxStates - all.states);
    all.states += r.states;
    if (!r.won) {
      all.won = false;
      all.complete = r.complete;
      all.line.clear();
      return all;
    }
    all.line.insert(all.line.end(), r.line.begin(), r.line.end());
  }
  return all;
}

}  // namespace model
