#include "levels/ArrowModel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <queue>
#include <type_traits>

#include "board/Direction.h"
#include "board/LocalData.h"
#include "board/RuleTimes.h"
#include "engine/Error.h"
#include "engine/WholeNumber.h"

namespace model {

namespace {

constexpr int kNoStop = 20;
constexpr int kMaxLength = 21;

// Times in hundredths of a second after the move comes to rest, as the pieces
// run them: a bump touches its neighbour after its first step and ends after
// its last; a touched bomb goes off a little later, a bomb in a blast later still.
constexpr int kTouch = ruletimes::Hundredths(ruletimes::kBumpTouch);
constexpr int kBumpEnd = ruletimes::Hundredths(ruletimes::kBumpLength);
constexpr int kTouchedBomb = ruletimes::Hundredths(ruletimes::kTouchedBombDelay);
constexpr int kChainedBomb = ruletimes::Hundredths(ruletimes::kChainedBombDelay);

using direction::Step;

bool IsCube(int code) { return code >= 1 && code <= 4; }
bool IsWall(int code) { return code >= 5 && code <= 9; }
bool IsMovingWall(int code) { return code >= 6 && code <= 9; }
bool CubeStop(int code) { return IsCube(code) || code == 11; }
bool WallStop(int code) { return IsWall(code) || code == 11; }

}  // namespace

ArrowGrid ParseArrowLevel(std::string_view text, const std::string& source) {
  return levelfile::ReadArrowLevel(text, source);
}

struct ArrowBoard::Event {
  enum Kind { kTouchAhead, kBumpOver, kBlast } kind;
  int time;
  int what;  // a group, or a bomb's cell
  int dir;
  bool knocked = false;  // a bump passed on by another group
};

ArrowBoard::ArrowBoard(const ArrowGrid& grid) : rows_(grid.rows), cols_(grid.cols) {
  if (rows_ < 0 || cols_ < 0 || rows_ > kMaxLength || cols_ > kMaxLength)
    throw eng::Error("a board of " + std::to_string(rows_) + " x " + std::to_string(cols_) + "; a board has at most " +
                     std::to_string(kMaxLength) + " rows and columns");
  const int n = rows_ * cols_;
  if (grid.codes.size() != static_cast<size_t>(n))
    throw eng::Error(std::to_string(grid.codes.size()) + " cell codes for a board of " + std::to_string(n) + " cells");
  Lay(static_cast<size_t>(n), 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    const int c = grid.codes[static_cast<size_t>(i)];
    // Codes with no piece keep no meaning for the rules beyond "not empty".
    code_[static_cast<size_t>(i)] = static_cast<int8_t>(c >= 0 && c < 100 ? c : 99);
  }
  RehashCells();
  FitCubes();
  for (int i = 0; i < n; ++i) {
    if (!IsCube(code_[static_cast<size_t>(i)]) || owner_[static_cast<size_t>(i)] >= 0) continue;
    std::vector<int> region;
    Region(i, region);
    const int g = NewGroup(static_cast<int>(region.size()));
    int16_t* m = Members(g);
    for (int cell : region) {
      *m++ = static_cast<int16_t>(cell);
      owner_[static_cast<size_t>(cell)] = static_cast<int16_t>(g);
    }
  }
}

namespace {

size_t Words8(size_t bytes) { return (bytes + 7) / 8; }

}  // namespace

// The lists lie one after the other in one block, each in whole words; the
// groups last, so that a copy ends where they do.
void ArrowBoard::Lay(size_t cells, size_t groups, size_t members, size_t crushed) {
  static_assert(alignof(Group) <= 8);
  const size_t words = Words8(cells) + Words8(2 * cells) + Words8(2 * crushed) + Words8(2 * members) +
                       Words8(sizeof(Group) * groups);
  block_.reset(new uint64_t[words]);
  blockBytes_ = 8 * words;
  uint64_t* w = block_.get();
  auto place = [&w](auto& list, size_t cap) {
    using T = std::remove_reference_t<decltype(list[0])>;
    list.p_ = reinterpret_cast<T*>(w);
    list.cap_ = static_cast<uint32_t>(cap);
    w += Words8(sizeof(T) * cap);
  };
  place(code_, cells);
  place(owner_, cells);
  place(crushed_, crushed);
  place(cells_, members);
  place(groups_, groups);
  code_.size_ = owner_.size_ = static_cast<uint32_t>(cells);
  std::fill(code_.begin(), code_.end(), 0);
  std::fill(owner_.begin(), owner_.end(), -1);
}

void ArrowBoard::Fit(size_t groups, size_t cells, size_t crushed) {
  if (groups <= groups_.capacity() && cells <= cells_.capacity() && crushed <= crushed_.capacity()) return;
  ArrowBoard old = std::move(*this);
  auto grown = [](size_t need, size_t cap) { return need <= cap ? cap : std::max(need, 2 * cap); };
  Lay(old.code_.size(), grown(groups, old.groups_.capacity()), grown(cells, old.cells_.capacity()),
      grown(crushed, old.crushed_.capacity()));
  auto keep = [](auto& to, const auto& from) {
    to.size_ = from.size_;
    if (from.size_ > 0) std::memcpy(to.p_, from.p_, from.size_ * sizeof(from.p_[0]));
  };
  keep(code_, old.code_);
  keep(owner_, old.owner_);
  keep(groups_, old.groups_);
  keep(cells_, old.cells_);
  keep(crushed_, old.crushed_);
  CopyState(old);
}

void ArrowBoard::CopyState(const ArrowBoard& o) {
  rows_ = o.rows_;
  cols_ = o.cols_;
  cellHash_ = o.cellHash_;
  several_ = o.several_;
  std::memcpy(held_, o.held_, sizeof held_);
  std::memcpy(fixed_, o.fixed_, sizeof fixed_);
  fixedHash_ = o.fixedHash_;
  happened_ = o.happened_;
  version_ = o.version_;
}

// A number no other state of any board had: boards that share it are one
// state copied, with no change since.
uint64_t ArrowBoard::FreshVersion() {
  static std::atomic<uint64_t> threads{0};
  thread_local uint64_t next = (threads.fetch_add(1, std::memory_order_relaxed) + 1) << 40;
  return ++next;
}

// Room for every cube as a group, and for their members twice over: the room
// a board needs mostly, so that it seldom grows.
void ArrowBoard::FitCubes() {
  const size_t c = static_cast<size_t>(cubes());
  Fit(2 * c + 8, 2 * c + 16, 8);
}

ArrowBoard::ArrowBoard(const ArrowBoard& o) { *this = o; }

ArrowBoard& ArrowBoard::operator=(ArrowBoard&& o) noexcept {
  if (this == &o) return *this;
  block_ = std::move(o.block_);
  blockBytes_ = std::exchange(o.blockBytes_, 0);
  code_ = std::exchange(o.code_, {});
  owner_ = std::exchange(o.owner_, {});
  groups_ = std::exchange(o.groups_, {});
  cells_ = std::exchange(o.cells_, {});
  crushed_ = std::exchange(o.crushed_, {});
  CopyState(o);
  return *this;
}

ArrowBoard& ArrowBoard::operator=(const ArrowBoard& o) {
  if (this == &o) return *this;
  // Boards of one level share their lists' room: the whole block is one copy.
  if (blockBytes_ != o.blockBytes_ || code_.cap_ != o.code_.cap_ || groups_.cap_ != o.groups_.cap_ ||
      cells_.cap_ != o.cells_.cap_ || crushed_.cap_ != o.crushed_.cap_)
    Lay(o.code_.cap_, o.groups_.cap_, o.cells_.cap_, o.crushed_.cap_);
  if (blockBytes_ > 0) {
    const auto* from = reinterpret_cast<const uint8_t*>(o.block_.get());
    const auto* end = reinterpret_cast<const uint8_t*>(o.groups_.p_ + o.groups_.size_);
    std::memcpy(block_.get(), from, static_cast<size_t>(end - from));
  }
  code_.size_ = o.code_.size_;
  owner_.size_ = o.owner_.size_;
  groups_.size_ = o.groups_.size_;
  cells_.size_ = o.cells_.size_;
  crushed_.size_ = o.crushed_.size_;
  CopyState(o);
  return *this;
}

namespace {

constexpr uint64_t MixCell(int k, int code) {
  if (code == 0) return 0;
  uint64_t x = (static_cast<uint64_t>(k) << 8 | static_cast<uint8_t>(code)) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 29;
  return x;
}

// Every cell's hash for the codes of pieces, worked out once: a board hashes
// each cell a move changes and each cell it is rebuilt with. Filled as the
// program starts rather than stored in it: 56 KB of hash bits would be as
// many more bytes for the web page to download.
constexpr int kTableCodes = 16;
struct CellHashes {
  uint64_t of[kMaxLength * kMaxLength][kTableCodes];
  [[gnu::noinline]] CellHashes() {
    for (int k = 0; k < kMaxLength * kMaxLength; ++k)
      for (int c = 0; c < kTableCodes; ++c) of[k][c] = MixCell(k, c);
  }
};
const CellHashes kCellHashes;

}  // namespace

uint64_t ArrowBoard::CellHash(int k, int code) {
  return static_cast<unsigned>(code) < kTableCodes ? kCellHashes.of[k][code] : MixCell(k, code);
}

void ArrowBoard::ClearPiece(int k) {
  touched_ = true;
  int8_t& c = code_[static_cast<size_t>(k)];
  cellHash_ ^= kCellHashes.of[k][c];
  held_[k >> 6] &= ~(uint64_t{1} << (k & 63));
  c = 0;
}

void ArrowBoard::RehashCells() {
  static_assert(kHeldWords * 64 >= kMaxLength * kMaxLength);
  cellHash_ = 0;
  std::fill(std::begin(held_), std::end(held_), 0);
  for (size_t k = 0; k < code_.size(); ++k) {
    cellHash_ ^= CellHash(static_cast<int>(k), code_[k]);
    if (code_[k] != 0) held_[k >> 6] |= uint64_t{1} << (k & 63);
  }
  // Only a blast takes a fixed wall away, and bombs neither move nor appear.
  std::fill(std::begin(fixed_), std::end(fixed_), 0);
  fixedHash_ = 0;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      if (code_[static_cast<size_t>(Idx(r, c))] != 5) continue;
      bool nearBomb = false;
      for (int y = r - 1; y <= r + 1; ++y)
        for (int x = c - 1; x <= c + 1; ++x) nearBomb = nearBomb || (In(y, x) && code_[static_cast<size_t>(Idx(y, x))] == 11);
      if (nearBomb) continue;
      const int k = Idx(r, c);
      fixed_[k >> 6] |= uint64_t{1} << (k & 63);
      fixedHash_ ^= CellHash(k, 5);
    }
}

int ArrowBoard::NewGroup(int size) {
  touched_ = true;
  if (cells_.size() + static_cast<size_t>(size) > cells_.capacity()) PackCells();
  Fit(groups_.size() + 1, cells_.size() + static_cast<size_t>(size), 0);
  const int g = static_cast<int>(groups_.size());
  groups_.push_back({static_cast<int32_t>(cells_.size()), size, 0});
  several_ += size > 1;
  cells_.resize(cells_.size() + static_cast<size_t>(size));
  return g;
}

// Members of groups that shrank leave gaps; closed up when the list is full.
void ArrowBoard::PackCells() {
  size_t to = 0;
  for (Group& g : groups_) {
    std::memmove(cells_.data() + to, cells_.data() + g.begin, static_cast<size_t>(g.size) * sizeof(int16_t));
    g.begin = static_cast<int32_t>(to);
    to += static_cast<size_t>(g.size);
  }
  cells_.resize(to);
  // At most every cube again in groups split off: room that never runs out.
  Fit(0, 2 * to + 16, 0);
}

namespace {

constexpr int kMaxCells = kMaxLength * kMaxLength;
static_assert(ArrowBoard::kEncodedRoom >= 16 * kMaxCells);

struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  unsigned Varint() {
    unsigned v = 0;
    for (int shift = 0; p < end; shift += 7) {
      const uint8_t b = *p++;
      v |= static_cast<unsigned>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    return v;
  }
};

}  // namespace

ArrowBoard::ArrowBoard(const ArrowState& st) : rows_(st.rows), cols_(st.cols) {
  if (rows_ < 1 || cols_ < 1 || rows_ > kMaxLength || cols_ > kMaxLength)
    throw eng::Error("a board of " + std::to_string(rows_) + " x " + std::to_string(cols_) + "; a board has 1 to " +
                     std::to_string(kMaxLength) + " rows and columns");
  const int n = rows_ * cols_;
  if (st.codes.size() != static_cast<size_t>(n))
    throw eng::Error(std::to_string(st.codes.size()) + " cell codes for a board of " + std::to_string(n) + " cells");
  Lay(static_cast<size_t>(n), 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    const int c = st.codes[static_cast<size_t>(i)];
    code_[static_cast<size_t>(i)] = static_cast<int8_t>(c >= 0 && c < 100 ? c : 99);
  }
  RehashCells();
  FitCubes();
  Fit(st.groups.size(), 0, st.crushed.size());
  auto cellText = [&](int k) { return "cell " + std::to_string(k / cols_) + "," + std::to_string(k % cols_); };
  for (size_t g = 0; g < st.groups.size(); ++g) {
    const ArrowGroupState& gs = st.groups[g];
    if (gs.cells.empty()) throw eng::Error("group " + std::to_string(g) + " has no cube");
    for (int k : gs.cells) {
      if (k < 0 || k >= n) throw eng::Error("group " + std::to_string(g) + ": cell " + std::to_string(k) + " is off the board");
      if (!IsCube(code_[static_cast<size_t>(k)]) || code_[static_cast<size_t>(k)] != code_[static_cast<size_t>(gs.cells[0])])
        throw eng::Error("group " + std::to_string(g) + ": " + cellText(k) + " holds no cube of the group's way");
      if (owner_[static_cast<size_t>(k)] >= 0) throw eng::Error(cellText(k) + " is in two groups");
      owner_[static_cast<size_t>(k)] = static_cast<int16_t>(g);
    }
    const int gi = NewGroup(static_cast<int>(gs.cells.size()));
    groups_[g].reshnum = std::max(gs.reshnum, 0);
    int16_t* m = Members(gi);
    for (int k : gs.cells) *m++ = static_cast<int16_t>(k);
  }
  for (int k = 0; k < n; ++k)
    if (IsCube(code_[static_cast<size_t>(k)]) && owner_[static_cast<size_t>(k)] < 0)
      throw eng::Error(cellText(k) + " holds a cube in no group");
  for (int g : st.crushed) {
    if (g >= static_cast<int>(groups_.size())) throw eng::Error("crushed group " + std::to_string(g) + " is no group");
    crushed_.push_back(static_cast<int16_t>(g < 0 ? -1 : g));
  }
}

ArrowState ArrowBoard::State() const {
  ArrowState st;
  st.rows = rows_;
  st.cols = cols_;
  st.codes.assign(code_.begin(), code_.end());
  std::vector<int> id(groups_.size(), -1);
  for (size_t g = 0; g < groups_.size(); ++g) {
    const int gi = static_cast<int>(g);
    if (Size(gi) == 0) continue;
    id[g] = static_cast<int>(st.groups.size());
    st.groups.push_back({std::vector<int>(Members(gi), Members(gi) + Size(gi)), groups_[g].reshnum});
  }
  for (int16_t g : crushed_) st.crushed.push_back(g >= 0 ? id[static_cast<size_t>(g)] : -1);
  return st;
}

namespace {

void PutVarint(uint8_t*& w, unsigned v) {
  while (v >= 0x80) {
    *w++ = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  *w++ = static_cast<uint8_t>(v);
}

}  // namespace

// Each live group's place in the order of first cubes.
void ArrowBoard::Places(int16_t* place) const {
  constexpr int kWords = (kMaxCells + 63) / 64;
  uint64_t fronts[kWords] = {};
  for (const Group& g : groups_)
    if (g.size > 0) {
      const int f = cells_[static_cast<size_t>(g.begin)];
      fronts[f >> 6] |= uint64_t{1} << (f & 63);
    }
  int16_t next = 0;
  for (int i = 0, words = Words(); i < words; ++i)
    for (uint64_t m = fronts[i]; m; m &= m - 1)
      place[owner_[static_cast<size_t>(i * 64 + __builtin_ctzll(m))]] = next++;
}

bool ArrowBoard::GroupsInOrder() const {
  int lastFront = -1;
  for (const Group& g : groups_) {
    if (g.size == 0) continue;
    const int f = cells_[static_cast<size_t>(g.begin)];
    if (f <= lastFront) return false;
    lastFront = f;
  }
  return true;
}

// Cells: a bit for each that holds something, then a half byte of code for
// each of those (15: a code with no piece, its byte follows after them all).
// Groups: in the order of their first cube, size, deaths to split for, and
// members as their rank among the cells held. Then the crushed list; after
// the key, the order the groups were made in.
size_t ArrowBoard::EncodeKey(uint8_t* to, uint64_t& hash) const {
  const int n = rows_ * cols_;
  uint8_t* w = to;
  // The cells held, as the board keeps them; then the code of each of those.
  const int bitBytes = (n + 7) / 8;
  const int words = Words();
  uint64_t kept[kHeldWords] = {};
  for (int i = 0; i < words; ++i) kept[i] = held_[i] & ~fixed_[i];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A word's bytes are its cells in order; all the words, written over after.
  std::memcpy(w, kept, sizeof kept);
#else
  for (int b = 0; b < bitBytes; ++b) w[b] = static_cast<uint8_t>(kept[b >> 3] >> (8 * (b & 7)));
#endif
  // The codes gathered first, then packed two to a byte.
  uint8_t gathered[kMaxCells + 8];
  uint8_t* g = gathered;
  const int8_t* codes = code_.data();
  for (int i = 0; i < words; ++i) {
    const int8_t* word = codes + i * 64;
    for (uint64_t m = kept[i]; m; m &= m - 1) *g++ = static_cast<uint8_t>(word[static_cast<unsigned>(__builtin_ctzll(m))]);
  }
  const size_t count = static_cast<size_t>(g - gathered);
  std::memset(g, 0, 8);  // a last half byte of 0, and whole words to read
  uint8_t* h = w + bitBytes;
  bool others = false;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Eight at a time; a code of 12 or more (to be escaped) makes a byte + 4
  // reach 16. The room holds the whole words written.
  uint64_t over = 0;
  for (size_t i = 0; i < count; i += 8) {
    uint64_t x;
    std::memcpy(&x, gathered + i, 8);
    over |= (x + 0x0404040404040404ull) & 0xF0F0F0F0F0F0F0F0ull;
    x = (x | x >> 4) & 0x00FF00FF00FF00FFull;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
    const uint32_t packed = static_cast<uint32_t>(x | x >> 16);
    std::memcpy(h + i / 2, &packed, 4);
  }
  others = over != 0;
#else
  others = true;  // told below
#endif
  // Codes to escape: written one by one, as 15.
  if (others) {
    others = false;
    for (size_t i = 0; i < count; i += 2) {
      const unsigned a = gathered[i], b = gathered[i + 1];
      others = others || a > 11 || b > 11;
      h[i / 2] = static_cast<uint8_t>((a <= 11 ? a : 15u) | (b <= 11 ? b : 15u) << 4);
    }
  }
  w = h + (count + 1) / 2;
  if (others)
    for (int k = 0; k < n; ++k) {
      const int c = code_[static_cast<size_t>(k)];
      if (c != 0 && (c < 1 || c > 11)) *w++ = static_cast<uint8_t>(c);
    }
  // A cube in no group of several is a group of its own: only those of several
  // are written, in the order of their first cubes, and a group's place in
  // that order (its rank among the live groups' first cubes) stands for it.
  int several, crushed;
  hash = cellHash_ ^ GroupsHash(several, crushed);
  PutVarint(w, static_cast<unsigned>(several));
  if (several > 0) {
    // Members are written as their rank among the cells kept.
    int16_t before[kHeldWords];
    int16_t held = 0;
    for (int i = 0; i < words; ++i) {
      before[i] = held;
      held = static_cast<int16_t>(held + __builtin_popcountll(kept[i]));
    }
    auto rank = [&](int k) {
      return static_cast<unsigned>(before[k >> 6] +
                                   __builtin_popcountll(kept[k >> 6] & ((uint64_t{1} << (k & 63)) - 1)));
    };
    thread_local std::vector<std::pair<int16_t, int16_t>> order;
    order.clear();
    for (size_t g = 0; g < groups_.size(); ++g)
      if (groups_[g].size > 1)
        order.emplace_back(cells_[static_cast<size_t>(groups_[g].begin)], static_cast<int16_t>(g));
    if (!GroupsInOrder()) std::sort(order.begin(), order.end());
    for (const auto& [front, g] : order) {
      const int size = Size(g);
      PutVarint(w, static_cast<unsigned>(size));
      // Deaths beyond the cubes left split nothing more.
      PutVarint(w, static_cast<unsigned>(std::min(groups_[static_cast<size_t>(g)].reshnum, size)));
      const int16_t* m = Members(g);
      for (int i = 0; i < size; ++i) PutVarint(w, rank(m[i]));
    }
  }
  PutVarint(w, static_cast<unsigned>(crushed));
  if (crushed > 0) {
    thread_local std::vector<int16_t> place;
    if (place.size() < groups_.size()) place.resize(groups_.size());
    Places(place.data());
    for (int16_t g : crushed_)
      if (g >= 0 && Size(g) > 1) PutVarint(w, static_cast<unsigned>(place[static_cast<size_t>(g)]));
  }
  return static_cast<size_t>(w - to);
}

// The order the groups were made in, when it is not that of their first cubes.
size_t ArrowBoard::EncodeTail(uint8_t* to) const {
  if (GroupsInOrder()) return 0;
  thread_local std::vector<int16_t> place;
  if (place.size() < groups_.size()) place.resize(groups_.size());
  Places(place.data());
  uint8_t* w = to;
  for (size_t g = 0; g < groups_.size(); ++g)
    if (groups_[g].size > 0) PutVarint(w, static_cast<unsigned>(place[g]));
  return static_cast<size_t>(w - to);
}

size_t ArrowBoard::Encode(std::vector<uint8_t>& out) const {
  thread_local uint8_t buf[kEncodedRoom];
  uint64_t hash;
  const size_t key = EncodeKey(buf, hash);
  const size_t tail = EncodeTail(buf + key);
  out.insert(out.end(), buf, buf + key + tail);
  return key;
}

// What Encode keeps in its key, hashed without writing it out: the codes (kept
// up to date cell by cell), the groups of several (a sum, as the key orders
// them by their first cubes) and the crushed list, each group in it by its
// first cube (what its rank in the key stands for).
uint64_t ArrowBoard::Hash() const {
  int several, crushed;
  return cellHash_ ^ GroupsHash(several, crushed);
}

// Hash() beyond the cells, with the counts the key writes: groups of several,
// and the crushed list's groups of several.
uint64_t ArrowBoard::GroupsHash(int& several, int& crushed) const {
  auto mix = [](uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
  };
  several = crushed = 0;
  // No group of several: none in the crushed list either.
  if (several_ == 0) return mix(0, 0x5bd1e995);
  uint64_t groups = 0;
  for (const Group& g : groups_) {
    if (g.size < 2) continue;
    ++several;
    uint64_t h = static_cast<uint64_t>(g.size) << 16 | static_cast<uint64_t>(std::min(g.reshnum, g.size));
    const int16_t* m = cells_.data() + g.begin;
    for (int i = 0; i < g.size; ++i) h = mix(h, static_cast<uint64_t>(m[i]));
    groups += h;
  }
  uint64_t crushedHash = 0x5bd1e995;
  for (int16_t g : crushed_)
    if (g >= 0 && Size(g) > 1) {
      ++crushed;
      crushedHash = mix(crushedHash, static_cast<uint64_t>(Front(g)));
    }
  return mix(groups, crushedHash);
}

bool ArrowBoard::SameContent(const ArrowBoard& o) const {
  if (cellHash_ != o.cellHash_ || groups_.size() != o.groups_.size() || crushed_.size() != o.crushed_.size() ||
      code_.size() != o.code_.size() ||
      std::memcmp(crushed_.data(), o.crushed_.data(), crushed_.size() * sizeof(int16_t)) != 0 ||
      std::memcmp(code_.data(), o.code_.data(), code_.size()) != 0)
    return false;
  // A move that changed nothing mostly left the lists as they were copied.
  if (!groups_.empty() && !cells_.empty() && cells_.size() == o.cells_.size() &&
      std::memcmp(groups_.data(), o.groups_.data(), groups_.size() * sizeof(Group)) == 0 &&
      std::memcmp(cells_.data(), o.cells_.data(), cells_.size() * sizeof(int16_t)) == 0)
    return true;
  for (size_t g = 0; g < groups_.size(); ++g) {
    const Group &a = groups_[g], &b = o.groups_[g];
    if (a.size != b.size || a.reshnum != b.reshnum) return false;
    // Most groups are a cube or two: no call to compare them.
    const int16_t *x = cells_.data() + a.begin, *y = o.cells_.data() + b.begin;
    for (int i = 0; i < a.size; ++i)
      if (x[i] != y[i]) return false;
  }
  return true;
}

void ArrowBoard::Decode(const uint8_t* bytes, size_t length) {
  const int n = rows_ * cols_;
  // Room for the most of each: every cell held, every cube a group.
  thread_local int16_t cells[kMaxCells];
  thread_local int16_t members[kMaxCells];
  thread_local Group canon[kMaxCells];
  thread_local Group several[kMaxCells];
  thread_local int16_t idOf[kMaxCells];
  Reader in{bytes, bytes + length};
  const int bitBytes = (n + 7) / 8;
  std::fill(std::begin(held_), std::end(held_), 0);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(held_, in.p, static_cast<size_t>(bitBytes));
#else
  for (int b = 0; b < bitBytes; ++b) held_[b >> 3] |= static_cast<uint64_t>(in.p[b]) << (8 * (b & 7));
#endif
  in.p += bitBytes;
  size_t count = 0;
  const int words = Words();
  for (int i = 0; i < words; ++i)
    for (uint64_t m = held_[i]; m; m &= m - 1) cells[count++] = static_cast<int16_t>(i * 64 + __builtin_ctzll(m));
  std::fill(code_.begin(), code_.end(), 0);
  std::fill(owner_.begin(), owner_.end(), -1);
  for (int i = 0; i < words; ++i) {
    held_[i] |= fixed_[i];
    for (uint64_t m = fixed_[i]; m; m &= m - 1) code_[static_cast<size_t>(i * 64 + __builtin_ctzll(m))] = 5;
  }
  bool others = false;
  cellHash_ = fixedHash_;
  for (size_t i = 0; i < count; ++i) {
    const int v = (in.p[i / 2] >> (4 * (i & 1))) & 15;
    code_[static_cast<size_t>(cells[i])] = static_cast<int8_t>(v);
    cellHash_ ^= kCellHashes.of[cells[i]][v];
    others = others || v == 15;
  }
  in.p += (count + 1) / 2;
  // A code with no piece: its hash is of the code itself.
  if (others)
    for (size_t i = 0; i < count; ++i)
      if (code_[static_cast<size_t>(cells[i])] == 15) {
        const int c = *in.p++;
        code_[static_cast<size_t>(cells[i])] = static_cast<int8_t>(c);
        cellHash_ ^= kCellHashes.of[cells[i]][15] ^ CellHash(cells[i], static_cast<int8_t>(c));
      }
  // The groups of several cubes, then every cube in none as a group of its
  // own, all in the order of their first cubes: `canon` holds where each
  // begins in `members` and its size and deaths. Until then a member's owner
  // says which group of several it is first of (-3 - the group), or that it
  // is not first (-2).
  size_t memberCount = 0;
  const size_t severalCount = in.Varint();
  for (size_t i = 0; i < severalCount; ++i) {
    Group& g = several[i];
    g.size = static_cast<int>(in.Varint());
    g.reshnum = static_cast<int>(in.Varint());
    g.begin = static_cast<int32_t>(memberCount);
    for (int j = 0; j < g.size; ++j) {
      const int16_t k = cells[in.Varint()];
      members[memberCount++] = k;
      owner_[static_cast<size_t>(k)] = static_cast<int16_t>(j == 0 ? -3 - static_cast<int>(i) : -2);
    }
  }
  size_t live = 0;
  for (size_t i = 0; i < count; ++i) {
    const int16_t k = cells[i];
    if (!IsCube(code_[static_cast<size_t>(k)])) continue;
    const int o = owner_[static_cast<size_t>(k)];
    if (o == -2) continue;
    if (o <= -3) {
      canon[live++] = several[static_cast<size_t>(-3 - o)];
    } else {
      canon[live++] = {static_cast<int32_t>(memberCount), 1, 0};
      members[memberCount++] = k;
    }
  }
  const size_t crushedCount = in.Varint();
  Fit(live, 2 * memberCount, crushedCount);
  crushed_.resize(crushedCount);
  for (int16_t& g : crushed_) g = static_cast<int16_t>(in.Varint());
  groups_.resize(live);
  several_ = static_cast<int>(severalCount);
  cells_.resize(memberCount);
  int16_t* to = cells_.data();
  for (size_t i = 0; i < live; ++i) {
    const size_t r = in.p < in.end ? in.Varint() : i;
    const Group& c = canon[r];
    groups_[i] = {static_cast<int32_t>(to - cells_.data()), c.size, c.reshnum};
    idOf[r] = static_cast<int16_t>(i);
    for (int j = 0; j < c.size; ++j) {
      const int16_t k = members[static_cast<size_t>(c.begin + j)];
      *to++ = k;
      owner_[static_cast<size_t>(k)] = static_cast<int16_t>(i);
    }
  }
  for (int16_t& g : crushed_) g = idOf[static_cast<size_t>(g)];
  happened_ = {};
  version_ = FreshVersion();
}

int ArrowBoard::cubes() const {
  int n = 0;
  for (int word = 0, words = Words(); word < words; ++word)
    for (uint64_t bits = held_[word]; bits; bits &= bits - 1)
      n += IsCube(code_[static_cast<size_t>(word * 64 + __builtin_ctzll(bits))]) ? 1 : 0;
  return n;
}

bool ArrowBoard::won() const {
  for (int word = 0, words = Words(); word < words; ++word) {
    const int8_t* codes = code_.data() + word * 64;
    for (uint64_t bits = held_[word] & ~fixed_[word]; bits; bits &= bits - 1)
      if (IsCube(codes[static_cast<unsigned>(__builtin_ctzll(bits))])) return false;
  }
  return true;
}

std::vector<std::vector<int>> ArrowBoard::Groups() const {
  std::vector<std::vector<int>> out;
  for (const Group& g : groups_)
    if (g.size > 0) out.emplace_back(cells_.begin() + g.begin, cells_.begin() + g.begin + g.size);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return out;
}

void ArrowBoard::Region(int cell, std::vector<int>& list) const {
  const int t = code_[static_cast<size_t>(cell)];
  list.clear();
  if (t == 0) return;
  list.push_back(cell);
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
}

void ArrowBoard::RemoveMember(int g, int cell) {
  touched_ = true;
  int16_t* m = Members(g);
  int32_t& size = groups_[static_cast<size_t>(g)].size;
  several_ -= size > 1;
  size = static_cast<int32_t>(std::remove(m, m + size, static_cast<int16_t>(cell)) - m);
  several_ += size > 1;
}

void ArrowBoard::KillCube(int cell) {
  const int g = owner_[static_cast<size_t>(cell)];
  if (g >= 0) RemoveMember(g, cell);
  ClearPiece(cell);
  owner_[static_cast<size_t>(cell)] = -1;
}

// One call splits off one region at most, read from the grid: cubes of another
// group that touch it with the same direction come along.
void ArrowBoard::Split(int g) {
  if (Size(g) < 2) return;
  thread_local std::vector<int16_t> members;
  members.assign(Members(g), Members(g) + Size(g));
  thread_local std::vector<int> reference, region;
  reference.clear();
  for (size_t i = 0; i < members.size(); ++i) {
    const int m = members[i];
    if (!IsCube(code_[static_cast<size_t>(m)])) continue;
    if (i == 0) Region(m, reference);
    if (std::find(reference.begin(), reference.end(), m) != reference.end()) continue;
    Region(m, region);
    const int ng = NewGroup(static_cast<int>(region.size()));
    int added = 0;
    for (int cell : region) {
      const int old = owner_[static_cast<size_t>(cell)];
      if (old >= 0) RemoveMember(old, cell);
      owner_[static_cast<size_t>(cell)] = static_cast<int16_t>(ng);
      Members(ng)[added++] = static_cast<int16_t>(cell);
    }
    return;
  }
}

void ArrowBoard::RunEvents(const Event* start, size_t count) {
  // Kept from call to call: a search plays millions of moves.
  thread_local std::vector<Event> q;
  // A group is busy bumping while its mark is this call's; no list to clear.
  thread_local std::vector<uint32_t> busyMark;
  thread_local uint32_t call = 0;
  if (++call == 0) {
    std::fill(busyMark.begin(), busyMark.end(), 0);
    call = 1;
  }
  if (busyMark.size() < groups_.size()) busyMark.resize(groups_.size(), 0);
  auto busy = [&](int g) {
    return static_cast<size_t>(g) < busyMark.size() && busyMark[static_cast<size_t>(g)] == call;
  };
  size_t queued = 0;
  // The queue is short: kept in order, latest first, the next to run last.
  // Events of one time run in the order they were queued: one queued now
  // goes after every one queued before at its time.
  auto push = [&](const Event& e) __attribute__((always_inline)) {
    if (queued == q.size()) q.resize(std::max<size_t>(16, 2 * queued));
    Event* list = q.data();
    size_t i = queued++;
    for (; i > 0 && e.time >= list[i - 1].time; --i) list[i] = list[i - 1];
    list[i] = e;
  };
  auto bump = [&](int g, int dir, int t, bool knocked) __attribute__((always_inline)) {
    if (static_cast<size_t>(g) >= busyMark.size()) busyMark.resize(static_cast<size_t>(g) + 1, 0);
    busyMark[static_cast<size_t>(g)] = call;
    happened_.knocks += knocked ? 1 : 0;
    push({Event::kTouchAhead, t + kTouch, g, dir, knocked});
    push({Event::kBumpOver, t + kBumpEnd, g, dir});
  };
  for (const Event* e = start; e != start + count; ++e) {
    if (e->kind == Event::kBumpOver)  // a bump that starts now
      bump(e->what, e->dir, e->time, false);
    else
      push(*e);
  }
  while (queued > 0) {
    const Event e = q[--queued];
    if (e.kind == Event::kBlast) {
      if (code_[static_cast<size_t>(e.what)] != 11) continue;  // a bomb goes off once
      ClearPiece(e.what);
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
            ClearPiece(k);
          else if (code == 11)
            push({Event::kBlast, e.time + kChainedBomb, k, 0, true});
        }
      continue;
    }
    if (e.kind == Event::kBumpOver) {
      busyMark[static_cast<size_t>(e.what)] = 0;
      const int n = groups_[static_cast<size_t>(e.what)].reshnum;
      for (int i = 0; i < n; ++i) Split(e.what);
      continue;
    }
    // The group stands a little into the cells ahead of its cubes.
    int dr, dc;
    Step(e.dir, dr, dc);
    // Read in place: a cube that touches a wall leaves the group on the way,
    // and the members after it close up over its place, in order; nothing
    // else changes the group's list here.
    for (int i = 0; i < Size(e.what);) {
      const int m = Members(e.what)[i];
      const int r = m / cols_ + dr, c = m % cols_ + dc;
      const int ahead = In(r, c) ? code_[static_cast<size_t>(Idx(r, c))] : 5;  // the border is a wall
      if (IsWall(ahead)) {
        ++groups_[static_cast<size_t>(e.what)].reshnum;
        happened_.knockKills += e.knocked ? 1 : 0;
        KillCube(m);
        continue;
      }
      ++i;
      if (IsCube(ahead)) {
        const int other = owner_[static_cast<size_t>(Idx(r, c))];
        if (other >= 0 && other != e.what && !busy(other))
          bump(other, e.dir, e.time, true);
      } else if (ahead == 11) {
        push({Event::kBlast, e.time + kTouchedBomb, Idx(r, c), 0});
      }
    }
  }
}

void ArrowBoard::SlideGroup(int gi) {
  thread_local int toWall[kMaxCells];
  const int count = Size(gi);
  if (count == 0) return;
  // Read in place: the members kept are written over them below, each at or
  // before the place it is read from, after it is read.
  const int16_t* const memberList = Members(gi);
  struct {
    const int16_t *b, *e;
    const int16_t* begin() const { return b; }
    const int16_t* end() const { return e; }
    size_t size() const { return static_cast<size_t>(e - b); }
    int16_t operator[](size_t i) const { return b[i]; }
  } const members{memberList, memberList + count};
  const int dir = code_[static_cast<size_t>(memberList[0])];
  int dr, dc;
  if (!Step(dir, dr, dc)) return;
  // A group's cells are those whose owner it is.
  auto contains = [&](int cell) { return owner_[static_cast<size_t>(cell)] == gi; };
  int d = kNoStop;
  const int step = dr * cols_ + dc;
  for (size_t i = 0; i < members.size(); ++i) {
    toWall[i] = kNoStop;
    const int r = members[i] / cols_, c = members[i] % cols_;
    // The cells from the member's own to the border.
    const int length = dir == 1 ? c + 1 : dir == 2 ? r + 1 : dir == 3 ? cols_ - c : rows_ - r;
    int k = members[i];
    for (int counter = -1; counter < length - 1; ++counter, k += step) {
      const int code = code_[static_cast<size_t>(k)];
      if (IsWall(code)) {
        toWall[i] = counter;
        break;
      }
      if (CubeStop(code) && !contains(k)) {
        d = std::min(d, counter);
        break;
      }
    }
  }
  // Whether a member ends at (nr, nc), clear of every wall.
  auto stays = [&](size_t i, int nr, int nc) {
    bool write = toWall[i] > d && In(nr, nc);
    switch (dir) {
      case 1: write = write && nc >= 1; break;
      case 2: write = write && nr >= 1; break;
      case 3: write = write && nc <= cols_ - 2; break;
      case 4: write = write && nr <= rows_ - 2; break;
    }
    return write;
  };
  // A group that cannot move and loses no cube stays as it is (its bump may
  // still change the board): a quarter of the taps a search tries.
  if (d == 0) {
    size_t i = 0;
    while (i < members.size() && stays(i, members[i] / cols_, members[i] % cols_)) ++i;
    if (i == members.size()) {
      const Event start{Event::kBumpOver, 0, gi, dir};
      return RunEvents(&start, 1);
    }
  }
  for (int m : members) {
    ClearPiece(m);
    owner_[static_cast<size_t>(m)] = -1;
  }
  // The members kept are written over the group's own, in order.
  int16_t* kept = Members(gi);
  int keptCount = 0;
  int wallDeaths = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    if (d >= kNoStop) continue;  // every member runs into the border or a wall
    const int nr = members[i] / cols_ + dr * d, nc = members[i] % cols_ + dc * d;
    if (!stays(i, nr, nc)) {
      // It touches a wall on its way or in its bump, where its own cell counts.
      if (In(nr, nc)) ++wallDeaths;
      continue;
    }
    const int k = Idx(nr, nc);
    SetCode(k, dir);
    owner_[static_cast<size_t>(k)] = static_cast<int16_t>(gi);
    kept[keptCount++] = static_cast<int16_t>(k);
  }
  several_ += (keptCount > 1) - (count > 1);
  groups_[static_cast<size_t>(gi)].size = keptCount;
  groups_[static_cast<size_t>(gi)].reshnum += wallDeaths;
  if (d >= kNoStop) return;
  const Event start{Event::kBumpOver, 0, gi, dir};
  RunEvents(&start, 1);
}

void ArrowBoard::MoveWalls(int cell) {
  // Kept from call to call, as are the lists below.
  thread_local std::vector<int> block;
  Region(cell, block);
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
  // Walls that cannot move stay where they are; what they crushed before is
  // still split and what stands ahead still touched.
  if (d > 0)
    for (int k : block) ClearPiece(k);
  // The walls run over the cubes on their way; nearer ones first.
  for (int step = 1; step <= d; ++step)
    for (int k : block) {
      const int t = Idx(k / cols_ + dr * step, k % cols_ + dc * step);
      if (!IsCube(code_[static_cast<size_t>(t)])) continue;
      Fit(0, 0, crushed_.size() + 1);
      crushed_.push_back(owner_[static_cast<size_t>(t)]);
      ++happened_.crushes;
      KillCube(t);
    }
  for (int g : crushed_)
    if (g >= 0) Split(g);
  thread_local std::vector<int> ends;
  ends.clear();
  for (int k : block) {
    const int t = Idx(k / cols_ + dr * d, k % cols_ + dc * d);
    if (d > 0) SetCode(t, wallCode);
    ends.push_back(t);
  }
  // On arrival the walls stand a little into the cells ahead: a bomb there is
  // touched, a cube there has touched a wall.
  thread_local std::vector<Event> start;
  start.clear();
  for (int t : ends) {
    const int r = t / cols_ + dr, c = t % cols_ + dc;
    if (!In(r, c)) continue;
    const int k = Idx(r, c);
    const int code = code_[static_cast<size_t>(k)];
    if (IsCube(code)) {
      ++groups_[static_cast<size_t>(owner_[static_cast<size_t>(k)])].reshnum;
      KillCube(k);
    } else if (code == 11) {
      start.push_back({Event::kBlast, kTouchedBomb, k, 0});
    }
  }
  RunEvents(start.data(), start.size());
}

void ArrowBoard::Tap(int row, int col) {
  if (!In(row, col)) return;
  touched_ = false;
  TapPiece(row, col);
  if (touched_) version_ = FreshVersion();
}

void ArrowBoard::TapPiece(int row, int col) {
  const int k = Idx(row, col);
  const int code = code_[static_cast<size_t>(k)];
  if (IsCube(code) && owner_[static_cast<size_t>(k)] >= 0) {
    SlideGroup(owner_[static_cast<size_t>(k)]);
  } else if (IsMovingWall(code)) {
    MoveWalls(k);
  } else if (code == 11) {
    const Event start{Event::kBlast, 0, k, 0};
    RunEvents(&start, 1);
  }
}

std::vector<ArrowMove> ArrowBoard::Moves() const {
  std::vector<ArrowMove> out;
  out.reserve(16);
  Moves(out);
  return out;
}

void ArrowBoard::Moves(std::vector<ArrowMove>& out) const {
  out.clear();
  // Kept from call to call: a search asks for the moves of every board.
  thread_local std::vector<int> stack;
  uint64_t wallSeen[kHeldWords] = {};
  auto seen = [&wallSeen](int k) { return (wallSeen[k >> 6] >> (k & 63)) & 1; };
  auto see = [&wallSeen](int k) { wallSeen[k >> 6] |= uint64_t{1} << (k & 63); };
  // The cells held, in reading order, but fixed walls.
  for (int word = 0, words = Words(); word < words; ++word)
    for (uint64_t bits = held_[word] & ~fixed_[word]; bits; bits &= bits - 1) {
      const int k = word * 64 + __builtin_ctzll(bits);
      const int code = code_[static_cast<size_t>(k)];
      bool tap = false;
      if (IsCube(code)) {
        const int g = owner_[static_cast<size_t>(k)];
        tap = g >= 0 && Size(g) > 0 && Front(g) == k;
      } else if (IsMovingWall(code) && !seen(k)) {
        // The block's cells, as Region finds them.
        stack.assign(1, k);
        see(k);
        while (!stack.empty()) {
          const int w = stack.back();
          stack.pop_back();
          const int r = w / cols_, c = w % cols_;
          const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
          for (const auto& nb : next) {
            if (!In(nb[0], nb[1])) continue;
            const int n = Idx(nb[0], nb[1]);
            if (code_[static_cast<size_t>(n)] != code || seen(n)) continue;
            see(n);
            stack.push_back(n);
          }
        }
        tap = true;
      } else if (code == 11) {
        tap = true;
      }
      if (tap) out.push_back({k / cols_, k % cols_});
    }
}

// Per row and column, bit by bit, the pieces that point along it: a cube or a
// moving wall heading right or left on each row, down or up on each column;
// and the cells a bomb stands on or beside.
struct ArrowBoard::Lines {
  uint32_t right[kMaxLength] = {}, left[kMaxLength] = {}, down[kMaxLength] = {}, up[kMaxLength] = {};
  uint64_t nearBomb[kHeldWords] = {};
};

namespace {

// Something on the board may one day reach cell (r0, c0): a piece on its row
// or column that points toward it.
struct Reaching {
  const uint32_t *right, *left, *down, *up;
  bool operator()(int r0, int c0) const {
    const uint32_t before = (1u << c0) - 1, above = (1u << r0) - 1;
    return (right[r0] & before) || (left[r0] & ~before & ~(1u << c0)) || (down[c0] & above) ||
           (up[c0] & ~above & ~(1u << r0));
  }
};

}  // namespace

void ArrowBoard::PointLines(Lines& l) const {
  for (int word = 0, words = Words(); word < words; ++word)
    for (uint64_t bits = held_[word] & ~fixed_[word]; bits; bits &= bits - 1) {
      const int k = word * 64 + __builtin_ctzll(bits);
      const int code = code_[static_cast<size_t>(k)];
      if (code == 5) continue;  // most cells held
      const int r = k / cols_, c = k % cols_;
      if (code == 3 || code == 8) l.right[r] |= 1u << c;
      if (code == 1 || code == 6) l.left[r] |= 1u << c;
      if (code == 4 || code == 9) l.down[c] |= 1u << r;
      if (code == 2 || code == 7) l.up[c] |= 1u << r;
      if (code == 11)
        for (int y = r - 1; y <= r + 1; ++y)
          for (int x = c - 1; x <= c + 1; ++x)
            if (In(y, x)) l.nearBomb[Idx(y, x) >> 6] |= uint64_t{1} << (Idx(y, x) & 63);
    }
}

bool ArrowBoard::Isolated(int gi, Lines& all) const {
  const int16_t* const begin = Members(gi);
  const int16_t* const end = begin + Size(gi);
  auto nearBomb = [&all](int k) { return (all.nearBomb[k >> 6] >> (k & 63)) & 1; };
  const Reaching reach{all.right, all.left, all.down, all.up};
  const int dir = code_[static_cast<size_t>(*begin)];
  int dr, dc;
  Step(dir, dr, dc);
  // The group's own cubes are no threat to it; they all point its way, so
  // only that way's lines hold them: taken out while it is looked at.
  uint32_t* const ways = dir == 3 ? all.right : dir == 1 ? all.left : dir == 4 ? all.down : all.up;
  auto ownBit = [&](int m, uint32_t*& word) {
    const int r = m / cols_, c = m % cols_;
    word = ways + (dr == 0 ? r : c);
    return 1u << (dr == 0 ? c : r);
  };
  for (const int16_t* m = begin; m != end; ++m) {
    uint32_t* word;
    const uint32_t bit = ownBit(*m, word);
    *word &= ~bit;
  }
  auto alone = [&] {
    // Nothing can ever reach it, blast it, or come beside it to knock it.
    for (const int16_t* m = begin; m != end; ++m) {
      const int r0 = *m / cols_, c0 = *m % cols_;
      if (reach(r0, c0) || nearBomb(*m)) return false;
      const int side[4][2] = {{r0 - 1, c0}, {r0 + 1, c0}, {r0, c0 - 1}, {r0, c0 + 1}};
      for (const auto& n : side) {
        if (!In(n[0], n[1])) continue;
        const int k = Idx(n[0], n[1]), code = code_[static_cast<size_t>(k)];
        if (owner_[static_cast<size_t>(k)] == gi) continue;
        if (IsCube(code) || IsMovingWall(code) || reach(n[0], n[1])) return false;
      }
    }
    // Its way out never changes: empty cells that nothing can enter, up to
    // the border or a fixed wall that no blast can take away.
    for (const int16_t* m = begin; m != end; ++m) {
      const int r0 = *m / cols_, c0 = *m % cols_;
      for (int r = r0 + dr, c = c0 + dc; In(r, c); r += dr, c += dc) {
        const int k = Idx(r, c), code = code_[static_cast<size_t>(k)];
        if (owner_[static_cast<size_t>(k)] == gi) continue;
        if (code == 5 && !nearBomb(k)) break;
        if (code != 0 || reach(r, c)) return false;
      }
    }
    return true;
  };
  const bool isolated = alone();
  // Every cube of the group was on its line.
  for (const int16_t* m = begin; m != end; ++m) {
    uint32_t* word;
    const uint32_t bit = ownBit(*m, word);
    *word |= bit;
  }
  return isolated;
}

std::vector<ArrowMove> ArrowBoard::SearchMoves() const {
  std::vector<ArrowMove> out;
  SearchMoves(out);
  return out;
}

void ArrowBoard::SearchMoves(std::vector<ArrowMove>& out) const {
  Lines lines;
  PointLines(lines);
  const Reaching reach{lines.right, lines.left, lines.down, lines.up};
  for (size_t g = 0; g < groups_.size(); ++g) {
    const int size = groups_[g].size;
    if (size == 0) continue;
    // Most groups are one cube that something can reach or a bomb stands by:
    // told here, with no call (what reaches a cell leaves out the cell's own
    // piece).
    if (size == 1) {
      const int k = cells_[static_cast<size_t>(groups_[g].begin)];
      const int r = k / cols_, c = k % cols_;
      if (((lines.nearBomb[k >> 6] >> (k & 63)) & 1) || reach(r, c)) continue;
      // Nor may anything reach a cell beside it but the one ahead (which the
      // cube itself points at: told in full below).
      int dr, dc;
      Step(code_[static_cast<size_t>(k)], dr, dc);
      auto beside = [&](int r1, int c1) { return In(r1, c1) && reach(r1, c1); };
      if (beside(r - dr, c - dc) || beside(r + dc, c + dr) || beside(r - dc, c - dr)) continue;
    }
    if (!Isolated(static_cast<int>(g), lines)) continue;
    const int k = Front(static_cast<int>(g));
    out.assign(1, {k / cols_, k % cols_});
    return;
  }
  Moves(out);
}

std::string ArrowBoard::Codes() const {
  std::string s(code_.size(), '\0');
  for (size_t i = 0; i < code_.size(); ++i) s[i] = static_cast<char>('a' + code_[i]);
  return s;
}

// Written through a pointer into room made at once: the web build's library
// makes every appended character a call, and a rest asks for a key.
std::string ArrowBoard::Key() const {
  std::vector<int> order;
  size_t room = code_.size() + 1 + 2 * crushed_.size();
  for (size_t g = 0; g < groups_.size(); ++g)
    if (groups_[g].size > 0) {
      order.push_back(static_cast<int>(g));
      room += 2 + 2 * static_cast<size_t>(Size(static_cast<int>(g)));
    }
  std::sort(order.begin(), order.end(), [&](int a, int b) { return Front(a) < Front(b); });
  std::vector<int> rank(groups_.size(), -1);
  for (size_t i = 0; i < order.size(); ++i) rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
  std::string s(room, '\0');
  char* to = s.data();
  for (int8_t c : code_) *to++ = static_cast<char>('a' + c);
  auto put = [&](int v) {
    *to++ = static_cast<char>(v & 0xff);
    *to++ = static_cast<char>((v >> 8) & 0xff);
  };
  for (int g : order) {
    *to++ = '|';
    const int size = Size(g);
    for (int i = 0; i < size; ++i) put(Members(g)[i]);
    // Only a group of several cubes can still be split.
    *to++ = static_cast<char>(size > 1 ? std::min(groups_[static_cast<size_t>(g)].reshnum, size) : 0);
  }
  *to++ = '#';
  for (int16_t g : crushed_)
    if (g >= 0 && Size(g) > 1) put(rank[static_cast<size_t>(g)]);
  s.resize(static_cast<size_t>(to - s.data()));
  return s;
}

}  // namespace model

namespace model {

namespace {

// The room of each cell (-1 for fixed walls no blast can reach) and the count.
int RoomMap(int rows, int cols, const std::vector<int>& codes, std::vector<int>& room) {
  auto in = [&](int r, int c) { return r >= 0 && c >= 0 && r < rows && c < cols; };
  auto at = [&](int r, int c) { return codes[static_cast<size_t>(r * cols + c)]; };
  std::vector<bool> solid(static_cast<size_t>(rows * cols), false);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (at(r, c) != 5) continue;
      bool nearBomb = false;
      for (int y = r - 1; y <= r + 1; ++y)
        for (int x = c - 1; x <= c + 1; ++x) nearBomb = nearBomb || (in(y, x) && at(y, x) == 11);
      solid[static_cast<size_t>(r * cols + c)] = !nearBomb;
    }
  room.assign(static_cast<size_t>(rows * cols), -1);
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
          const int nb = y * cols + x;
          if (!in(y, x) || solid[static_cast<size_t>(nb)] || room[static_cast<size_t>(nb)] >= 0) continue;
          room[static_cast<size_t>(nb)] = rooms;
          todo.push_back(nb);
        }
    }
    ++rooms;
  }
  return rooms;
}

}  // namespace

std::vector<ArrowGrid> ArrowRooms(const ArrowGrid& grid) {
  std::vector<int> room;
  const int rooms = RoomMap(grid.rows, grid.cols, grid.codes, room);
  std::vector<ArrowGrid> out;
  for (int i = 0; i < rooms; ++i) {
    ArrowGrid g = grid;
    bool pieces = false;
    for (int k = 0; k < grid.rows * grid.cols; ++k) {
      if (room[static_cast<size_t>(k)] < 0) continue;
      if (room[static_cast<size_t>(k)] != i) g.codes[static_cast<size_t>(k)] = 0;
      else pieces = pieces || g.codes[static_cast<size_t>(k)] != 0;
    }
    if (pieces) out.push_back(std::move(g));
  }
  if (out.empty()) out.push_back(grid);
  return out;
}

std::vector<ArrowBoard> ArrowRooms(const ArrowBoard& board) {
  const ArrowState all = board.State();
  std::vector<int> room;
  const int rooms = RoomMap(all.rows, all.cols, all.codes, room);
  std::vector<ArrowBoard> out;
  for (int i = 0; i < rooms; ++i) {
    ArrowState st = all;
    bool pieces = false;
    for (int k = 0; k < all.rows * all.cols; ++k) {
      if (room[static_cast<size_t>(k)] < 0) continue;
      if (room[static_cast<size_t>(k)] != i) st.codes[static_cast<size_t>(k)] = 0;
      else pieces = pieces || st.codes[static_cast<size_t>(k)] != 0;
    }
    if (!pieces) continue;
    // A group lies in one room: its cubes touch by their sides.
    std::vector<int> id(all.groups.size(), -1);
    st.groups.clear();
    for (size_t g = 0; g < all.groups.size(); ++g)
      if (room[static_cast<size_t>(all.groups[g].cells.front())] == i) {
        id[g] = static_cast<int>(st.groups.size());
        st.groups.push_back(all.groups[g]);
      }
    st.crushed.clear();
    for (int g : all.crushed) st.crushed.push_back(g >= 0 ? id[static_cast<size_t>(g)] : -1);
    out.emplace_back(st);
  }
  if (out.empty()) out.push_back(board);
  return out;
}

ArrowSearch::ArrowSearch(const ArrowBoard& start, const SearchLimits& limits)
    : limits_(limits), start_(std::chrono::steady_clock::now()), rooms_(ArrowRooms(start)) {
  all_.verdict = Verdict::kWon;
  all_.won = all_.complete = true;
  NextRoom();
}

ArrowSearch::~ArrowSearch() = default;

void ArrowSearch::NextRoom() {
  search_.reset();
  for (; room_ < rooms_.size(); ++room_) {
    if (rooms_[room_].won()) continue;  // walls and bombs only: nothing to win there
    SearchLimits l = limits_;
    l.maxStates = limits_.maxStates - all_.states;
    if (limits_.maxSeconds > 0) {
      l.maxSeconds = limits_.maxSeconds -
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      if (l.maxSeconds <= 0) l.maxSeconds = 1e-9;
    }
    search_ = std::make_unique<ShortestWinSearch<ArrowBoard>>(rooms_[room_], l);
    ++room_;
    return;
  }
  done_ = true;
}

bool ArrowSearch::Run(long steps) {
  while (!done_ && steps > 0) {
    const long before = search_->result().states;
    const bool finished = search_->Run(steps);
    const SearchResult<ArrowMove>& r = search_->result();
    steps -= std::max(1L, r.states - before);
    if (!finished) continue;
    all_.states += r.states;
    all_.children += r.children;
    all_.held = std::max(all_.held, r.held);
    all_.bytes = std::max(all_.bytes, r.bytes);
    if (!r.won) {
      all_.verdict = r.verdict;
      all_.limit = r.limit;
      all_.won = false;
      all_.complete = r.complete;
      all_.line.clear();
      search_.reset();
      done_ = true;
      break;
    }
    all_.line.insert(all_.line.end(), r.line.begin(), r.line.end());
    NextRoom();
  }
  return done_;
}

SearchResult<ArrowMove> SolveArrow(const ArrowBoard& board, const SearchLimits& limits) {
  ArrowSearch s(board, limits);
  while (!s.Run(1 << 20)) {
  }
  return s.result();
}

SearchResult<ArrowMove> SolveArrow(const ArrowGrid& grid, const SearchLimits& limits) {
  return SolveArrow(ArrowBoard(grid), limits);
}

SearchResult<ArrowMove> SolveArrow(const ArrowGrid& grid, long maxStates) {
  return SolveArrow(grid, StatesOnly(maxStates));
}

}  // namespace model
