// A fast stand-in for the arrow-mode board, for search: a board at rest, one
// move (a cube group, a moving-wall block or a bomb), the board at rest again.
// It follows what the pieces do over the frames (the closing bump and the
// knocks it passes on, cubes knocked into walls, walls that crush and stop
// against a bomb, blasts and their chains, groups split only when the pieces
// ask) without a scene. Lines found with it are proven through the real game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/LevelReader.h"

namespace model {

// The cell codes of a level file, row first. Throws eng::Error naming the
// source, line and cell when the text is outside the arrow-mode grammar.
using ArrowGrid = levelfile::Grid;
ArrowGrid ParseArrowLevel(std::string_view text, const std::string& source);

struct ArrowMove {
  int row = 0;  // the cell tapped: a group's first cube, a block's first wall, a bomb
  int col = 0;
  bool operator==(const ArrowMove& o) const { return row == o.row && col == o.col; }
};

// A live group of a board in play: its cubes' cells (row * cols + col) in the
// order the game keeps them, and the deaths at walls it still has to split for.
struct ArrowGroupState {
  std::vector<int> cells;
  int reshnum = 0;
  bool operator==(const ArrowGroupState& o) const { return cells == o.cells && reshnum == o.reshnum; }
};

// What a board in play holds beyond its cells. Cubes of one way that came to
// touch during play stay separate groups, so the groups are given, not formed.
struct ArrowState {
  int rows = 0;
  int cols = 0;
  std::vector<int> codes;               // row first, as in a level file (6 to 9 moving walls)
  std::vector<ArrowGroupState> groups;  // live groups, in the order the game made them
  // The moving walls' list of crushed groups (indexes into `groups`), split
  // again after every move of a wall; -1 for a group that is gone.
  std::vector<int> crushed;
};

class ArrowBoard {
 public:
  using MoveType = ArrowMove;
  ArrowBoard() = default;
  ArrowBoard(const ArrowBoard& o);
  ArrowBoard& operator=(const ArrowBoard& o);
  ArrowBoard(ArrowBoard&& o) noexcept { *this = std::move(o); }
  ArrowBoard& operator=(ArrowBoard&& o) noexcept;
  // Forms the groups as the level build does.
  explicit ArrowBoard(const ArrowGrid& grid);
  // A board as it stands in play. Throws eng::Error when the state cannot be a
  // board: a size outside 1 to 21, a group cell that holds no cube of the
  // group's way, a cube in no group or in two.
  explicit ArrowBoard(const ArrowState& state);
  ArrowState State() const;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int code(int r, int c) const { return code_[Idx(r, c)]; }
  int cubes() const;
  bool won() const;                    // no cube left
  bool lost() const { return false; }  // arrow mode has no loss: a stuck board just has no win
  // Live groups (with at least one cube), each as its members' cells in order.
  std::vector<std::vector<int>> Groups() const;

  // Every move that can change something: one per group, per block of moving
  // walls, per bomb, in reading order of the cell tapped.
  std::vector<ArrowMove> Moves() const;
  // The moves a search needs to try here: when a group can leave the board at
  // once by a way that never changes, and nothing else can ever reach its cells
  // or come beside them (no cube or moving wall heading there, no bomb beside),
  // that group alone, since its tap commutes with every other move and has to
  // come some time; else Moves().
  std::vector<ArrowMove> SearchMoves() const;
  // The same two into a list kept by the caller (emptied first).
  void Moves(std::vector<ArrowMove>& out) const;
  void SearchMoves(std::vector<ArrowMove>& out) const;
  // Plays a tap on a cell through to rest. A cell that holds no piece to tap
  // changes nothing.
  void Tap(int row, int col);
  void Play(const ArrowMove& m) { Tap(m.row, m.col); }

  // The whole state that decides what later taps do: codes, groups with the
  // order of their members, the deaths they still have to split for.
  std::string Key() const;
  // The same state as bytes, for a search to keep: returns the length of the
  // part that tells boards apart; the bytes after it keep the order of the
  // groups, so that Decode gives a board that plays exactly as this one.
  size_t Encode(std::vector<uint8_t>& out) const;
  // The same in two parts, for a search that writes the rest only for a board
  // it has not seen: the key (its length returned, with Hash() in `hash`),
  // then the rest after it. The two write at most kEncodedRoom bytes. The
  // bytes tell apart boards that came from one start board by taps: fixed
  // walls that no bomb can reach are left out.
  static constexpr size_t kEncodedRoom = 16 * 21 * 21;
  size_t EncodeKey(uint8_t* to, uint64_t& hash) const;
  size_t EncodeTail(uint8_t* to) const;
  // The board of such bytes, on a board that came from the same start.
  void Decode(const uint8_t* bytes, size_t length);
  // Whether a move left the board as it was (a quarter of the moves a search
  // tries): the same cells, groups and crushed list, so that it plays on as
  // the other does (only happened() and where members lie may differ).
  bool SameAs(const ArrowBoard& o) const { return version_ == o.version_ || SameContent(o); }
  // 64 bits that equal boards share (equal as Encode tells them apart): kept up
  // to date for the cells as a move changes them, the groups added at the end.
  uint64_t Hash() const;
  // The codes, one letter per cell ('a' + code), rows in reading order.
  std::string Codes() const;

  // What the taps played on this board so far made happen; not part of Key().
  struct Happened {
    int knocks = 0;       // groups knocked by another group's bump
    int knockKills = 0;   // cubes knocked into a wall or the border
    int crushes = 0;      // cubes run over by moving walls
    int blasts = 0;       // bombs gone off
    int chained = 0;      // of them, set off by another bomb's blast
  };
  const Happened& happened() const { return happened_; }

 private:
  // A group's members lie together in cells_, in child order; a group that is
  // gone keeps its place with no member. Flat lists of plain numbers, so that
  // copying a board into another of the same level moves bytes and allocates
  // nothing.
  struct Group {
    int32_t begin = 0;
    int32_t size = 0;
    int reshnum = 0;  // deaths at walls since the group was formed
  };

  int Idx(int r, int c) const { return r * cols_ + c; }
  // The words of held_ that this board's cells use.
  int Words() const { return (rows_ * cols_ + 63) >> 6; }
  // A negative number is past the end as unsigned: one compare a side.
  bool In(int r, int c) const {
    return static_cast<unsigned>(r) < static_cast<unsigned>(rows_) && static_cast<unsigned>(c) < static_cast<unsigned>(cols_);
  }
  const int16_t* Members(int g) const { return cells_.data() + groups_[static_cast<size_t>(g)].begin; }
  int16_t* Members(int g) { return cells_.data() + groups_[static_cast<size_t>(g)].begin; }
  int Size(int g) const { return groups_[static_cast<size_t>(g)].size; }
  int Front(int g) const { return *Members(g); }
  // Every change of a cell goes through here, so that Hash() and the cells
  // held follow it.
  void SetCode(int k, int code) {
    touched_ = true;
    int8_t& c = code_[static_cast<size_t>(k)];
    cellHash_ ^= CellHash(k, c) ^ CellHash(k, code);
    const uint64_t bit = uint64_t{1} << (k & 63);
    uint64_t& word = held_[static_cast<size_t>(k >> 6)];
    word = code != 0 ? word | bit : word & ~bit;
    c = static_cast<int8_t>(code);
  }
  static uint64_t CellHash(int k, int code);
  // SetCode(k, 0) for a cell that holds a piece (a code under 16).
  void ClearPiece(int k);
  // Whether the live groups were made in the order of their first cubes.
  bool GroupsInOrder() const;
  // Each live group's place in the order of their first cubes, by group.
  void Places(int16_t* place) const;
  uint64_t GroupsHash(int& several, int& crushed) const;
  void RehashCells();
  // A new group at the end of the list with room for `size` members.
  int NewGroup(int size);
  void PackCells();
  // The cells of the same code joined by their sides to `cell`, into `list`.
  void Region(int cell, std::vector<int>& list) const;
  struct Lines;
  void PointLines(Lines& lines) const;
  // Takes the group's own cubes out of `all` while it looks, and puts them back.
  bool Isolated(int g, Lines& all) const;
  void KillCube(int cell);
  void RemoveMember(int g, int cell);
  void Split(int g);
  void SlideGroup(int g);
  void MoveWalls(int cell);

  struct Event;
  void RunEvents(const Event* start, size_t count);

  // A list with its room in the board's one block: growing past the room is
  // the board's to do (Fit), so that a copy between boards of one level is
  // one copy of bytes.
  template <class T>
  class Room {
   public:
    T* data() { return p_; }
    const T* data() const { return p_; }
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return p_[i]; }
    const T& operator[](size_t i) const { return p_[i]; }
    T* begin() { return p_; }
    T* end() { return p_ + size_; }
    const T* begin() const { return p_; }
    const T* end() const { return p_ + size_; }
    void resize(size_t n) { size_ = static_cast<uint32_t>(n); }
    void push_back(const T& v) { p_[size_++] = v; }

   private:
    friend class ArrowBoard;
    T* p_ = nullptr;
    uint32_t size_ = 0, cap_ = 0;
  };
  // Makes room for at least so many groups, members and crushed entries,
  // keeping what the lists hold.
  void Fit(size_t groups, size_t cells, size_t crushed);
  void Lay(size_t cells, size_t groups, size_t members, size_t crushed);
  void FitCubes();
  // All but the lists: sizes, hashes, held cells, what happened, the version.
  void CopyState(const ArrowBoard& o);

  int rows_ = 0, cols_ = 0;
  std::unique_ptr<uint64_t[]> block_;
  size_t blockBytes_ = 0;
  Room<int8_t> code_;
  Room<int16_t> owner_;  // the group of an arrow cube's cell, -1 elsewhere
  Room<Group> groups_;   // in the order the game made them
  Room<int16_t> cells_;
  Room<int16_t> crushed_;  // the wall group's list of crushed groups; never emptied
  uint64_t cellHash_ = 0;         // of the codes alone
  int several_ = 0;               // live groups of more than one cube
  static constexpr int kHeldWords = 7;  // a bit for each of the 21 x 21 cells
  uint64_t held_[kHeldWords] = {};      // the cells that hold something
  // Of those, fixed walls that no bomb stands beside: no move ever changes
  // them, so the bytes of a board leave them out (each board a search keeps
  // comes from one start) and its moves look past them.
  uint64_t fixed_[kHeldWords] = {};
  uint64_t fixedHash_ = 0;  // of their codes
  Happened happened_;
  // Told apart from every other state of a board as Tap changes it.
  uint64_t version_ = FreshVersion();
  bool touched_ = false;  // by the tap being played
  static uint64_t FreshVersion();
  void TapPiece(int row, int col);
  bool SameContent(const ArrowBoard& o) const;
};

}  // namespace model

#include "levels/LevelSearch.h"

namespace model {

// The board cut into rooms that can never reach each other: parts of the board
// walled apart by fixed walls that no bomb stands beside (a blast would open
// them), corners included. Each room keeps its own pieces and every fixed wall.
std::vector<ArrowGrid> ArrowRooms(const ArrowGrid& grid);
std::vector<ArrowBoard> ArrowRooms(const ArrowBoard& board);

// The shortest win of a whole board: each room searched on its own (their
// moves commute), the lines one after the other; states are added up, and
// the limits hold for the whole. Runs in slices as ShortestWinSearch does.
class ArrowSearch {
 public:
  ArrowSearch(const ArrowBoard& start, const SearchLimits& limits);
  ~ArrowSearch();
  // Continues for at most `steps` boards; true once the search has its answer.
  bool Run(long steps);
  bool done() const { return done_; }
  const SearchResult<ArrowMove>& result() const { return all_; }

 private:
  void NextRoom();

  SearchLimits limits_;
  std::chrono::steady_clock::time_point start_;
  std::vector<ArrowBoard> rooms_;
  size_t room_ = 0;
  std::unique_ptr<ShortestWinSearch<ArrowBoard>> search_;
  SearchResult<ArrowMove> all_;
  bool done_ = false;
};

SearchResult<ArrowMove> SolveArrow(const ArrowBoard& board, const SearchLimits& limits);
SearchResult<ArrowMove> SolveArrow(const ArrowGrid& grid, const SearchLimits& limits);
SearchResult<ArrowMove> SolveArrow(const ArrowGrid& grid, long maxStates);

}  // namespace model
