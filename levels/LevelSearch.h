// Searches for a winning line of a board model, within limits of boards held,
// memory and time, and in slices of a given number of boards so that a caller
// without threads can spread one over many frames. Each answers one of three
// ways: a line that wins, proven that no win exists, or not decided (naming the
// limit reached). A board is kept as its bytes (Board::Encode); two boards are
// the same only when those are, so the answer is exact and the same in every
// build.
//
// A model has SearchMoves(), Play(move), won(), lost(), Encode(bytes) and
// Decode(bytes, length); SearchMoves() may leave out moves that commute with
// one it keeps. It may have Hash(), kept up to date as moves change it, which
// equal boards share: the table then hashes no bytes. It may split Encode into
// EncodeKey(to, hash) and EncodeTail(to), and tell by SameAs(board) a move
// that changed nothing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "levels/StateTable.h"

namespace model {

enum class Verdict { kWon, kNoWin, kUndecided };
// What ended a search that did not decide.
enum class Limit { kNone, kStates, kMemory, kTime };

struct SearchLimits {
  long maxStates = 20000000;            // boards held at once
  size_t maxBytes = size_t{384} << 20;  // memory the search may hold
  double maxSeconds = 0;                // wall clock from the start; 0: none
};

template <class Move>
struct SearchResult {
  Verdict verdict = Verdict::kUndecided;
  Limit limit = Limit::kNone;
  bool won = false;
  bool complete = false;  // every board reachable was seen: no win exists when !won
  std::vector<Move> line;
  long states = 0;    // boards taken from the queue and continued
  long children = 0;  // moves played from them (breadth first)
  long held = 0;      // boards held at the end (the most, as none is let go)
  size_t bytes = 0;   // memory held at the end
};

// "boards held", "memory", "time" for messages.
inline const char* LimitName(Limit l) {
  switch (l) {
    case Limit::kStates: return "boards held";
    case Limit::kMemory: return "memory";
    case Limit::kTime: return "time";
    default: return "none";
  }
}

namespace detail {

// The table of seen boards addresses 4 GiB at most.
inline size_t MemoryLimit(const SearchLimits& l) { return std::min(l.maxBytes, size_t{3} << 30); }

class Clock {
 public:
  explicit Clock(double seconds)
      : unlimited_(seconds <= 0),
        end_(std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))) {}
  bool Over() const { return !unlimited_ && std::chrono::steady_clock::now() >= end_; }

 private:
  bool unlimited_;
  std::chrono::steady_clock::time_point end_;
};

// What every search shares: its limits and clock, the table of boards seen,
// the answer, and running in slices. A search continues by one board in
// Continue() and tells the memory it holds in Bytes().
template <class Move>
class SlicedSearch {
 public:
  virtual ~SlicedSearch() = default;
  // Continues for at most `steps` boards; true once the search has its answer.
  bool Run(long steps) {
    for (long n = 0; !done_ && n < steps; ++n) Continue();
    if (done_) {
      result_.held = static_cast<long>(table_.size());
      result_.bytes = Bytes();
    }
    return done_;
  }
  bool done() const { return done_; }
  const SearchResult<Move>& result() const { return result_; }

 protected:
  explicit SlicedSearch(const SearchLimits& limits) : limits_(limits), clock_(limits.maxSeconds) {}

  virtual void Continue() = 0;
  virtual size_t Bytes() const = 0;

  void Decide(bool won) {
    result_.verdict = won ? Verdict::kWon : Verdict::kNoWin;
    result_.won = won;
    result_.complete = true;
    done_ = true;
  }
  void GiveUp(Limit l) {
    result_.limit = l;
    result_.verdict = Verdict::kUndecided;
    result_.line.clear();
    done_ = true;
  }
  // Ends the search undecided once it holds more boards than its limit.
  bool TooMany() {
    if (static_cast<long>(table_.size()) > limits_.maxStates) GiveUp(Limit::kStates);
    return done_;
  }
  // The same for its time and memory, read every 256 boards.
  bool OutOfTimeOrMemory() {
    if ((result_.states & 255) != 0) return false;
    if (clock_.Over())
      GiveUp(Limit::kTime);
    else if (Bytes() > MemoryLimit(limits_))
      GiveUp(Limit::kMemory);
    return done_;
  }
  // Adds a board to the table unless it is there: false when it was. Boards
  // are told apart by their bytes; a board that keeps a hash of what those
  // hold need not have them hashed again.
  // The bytes past the key are kept only for a board to be decoded again,
  // and written only for a board not seen before when the board can.
  template <class Board>
  bool Keep(const Board& b, bool decoded) {
    if constexpr (requires(uint8_t* p, uint64_t& h) { b.EncodeKey(p, h); b.EncodeTail(p); }) {
      if (bytes_.size() < Board::kEncodedRoom) bytes_.resize(Board::kEncodedRoom);
      uint8_t* to = bytes_.data();
      uint64_t hash;
      const size_t key = b.EncodeKey(to, hash);
      const size_t slot = table_.Find(to, key, hash);
      if (slot == StateTable::kFound) return false;
      table_.Insert(slot, to, key, decoded ? key + b.EncodeTail(to + key) : key, hash);
      return true;
    } else {
      bytes_.clear();
      const size_t key = b.Encode(bytes_);
      uint64_t hash;
      if constexpr (requires { b.Hash(); })
        hash = b.Hash();
      else
        hash = StateTable::Hash(bytes_.data(), key);
      return table_.Add(bytes_.data(), key, decoded ? bytes_.size() : key, hash);
    }
  }
  size_t SharedBytes() const { return table_.bytesHeld() + bytes_.capacity(); }

  SearchLimits limits_;
  Clock clock_;
  SearchResult<Move> result_;
  bool done_ = false;
  StateTable table_;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace detail

// Breadth first: the first win found is a shortest one. Every board reached is
// kept once; the queue is the table itself, in the order boards were added.
template <class Board, class Move = typename Board::MoveType>
class ShortestWinSearch final : public detail::SlicedSearch<Move> {
 public:
  ShortestWinSearch(const Board& start, const SearchLimits& limits)
      : detail::SlicedSearch<Move>(limits), board_(start), child_(start) {
    if (start.won())
      this->Decide(true);
    else
      Add(start, -1, 0);
  }

 private:
  size_t Bytes() const override {
    return this->SharedBytes() + parents_.bytesHeld() + moveIndex_.bytesHeld() + moves_.capacity() * sizeof(Move);
  }

  // Each board keeps its parent and which of the parent's moves made it: the
  // line is played back from those at the end.
  bool Add(const Board& b, int32_t parent, size_t moveIndex) {
    if (!this->Keep(b, true)) return false;
    parents_.push_back(parent);
    moveIndex_.push_back(static_cast<uint16_t>(moveIndex));
    return true;
  }

  void TakeLine(uint32_t last) {
    std::vector<uint32_t> path;
    for (uint32_t n = last; parents_[n] >= 0; n = static_cast<uint32_t>(parents_[n])) path.push_back(n);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const uint32_t parent = static_cast<uint32_t>(parents_[*it]);
      board_.Decode(this->table_.bytes(parent), this->table_.length(parent));
      this->result_.line.push_back(board_.SearchMoves()[moveIndex_[*it]]);
    }
  }

  void Continue() override {
    if (next_ >= this->table_.size()) return this->Decide(false);
    if (this->OutOfTimeOrMemory()) return;
    const uint32_t id = static_cast<uint32_t>(next_++);
    board_.Decode(this->table_.bytes(id), this->table_.length(id));
    ++this->result_.states;
    if (board_.lost()) return;
    // One list for every board, where the board can fill one.
    if constexpr (requires { board_.SearchMoves(moves_); })
      board_.SearchMoves(moves_);
    else
      moves_ = board_.SearchMoves();
    bool childIsBoard = false;
    for (size_t i = 0; i < moves_.size(); ++i) {
      // The last move is played on the board itself: it is not needed after.
      const bool last = i + 1 == moves_.size();
      Board& child = last ? board_ : child_;
      if (!last && !childIsBoard) child_ = board_;
      childIsBoard = false;
      child.Play(moves_[i]);
      ++this->result_.children;
      // A move that changed nothing leads to a board already seen, and leaves
      // a child that plays as the board does: no copy for the next move.
      if constexpr (requires { child_.SameAs(board_); })
        if (!last && child_.SameAs(board_)) {
          childIsBoard = true;
          continue;
        }
      if (!Add(child, static_cast<int32_t>(id), i)) continue;
      if (child.won()) {
        this->Decide(true);
        TakeLine(static_cast<uint32_t>(this->table_.size() - 1));
        return;
      }
      if (this->TooMany()) return;
    }
  }

  Chunked<int32_t> parents_;
  Chunked<uint16_t> moveIndex_;
  size_t next_ = 0;
  Board board_, child_;
  std::vector<Move> moves_;
};

// Depth first, for models where every win takes the same number of moves (light
// mode: one cube a tap): the first win found is a shortest one. Boards seen
// once are not continued again.
template <class Board, class Move = typename Board::MoveType>
class AnyWinSearch final : public detail::SlicedSearch<Move> {
 public:
  AnyWinSearch(const Board& start, const SearchLimits& limits) : detail::SlicedSearch<Move>(limits) {
    if (start.won()) {
      this->Decide(true);
      return;
    }
    this->Keep(start, false);
    stack_.push_back({start, start.lost() ? std::vector<Move>{} : start.SearchMoves(), 0});
    ++this->result_.states;
  }

 private:
  struct Frame {
    Board board;
    std::vector<Move> moves;
    size_t next = 0;
  };

  size_t Bytes() const override { return this->SharedBytes() + stack_.capacity() * sizeof(Frame); }

  // One board continued, or the search steps back from one done with.
  void Continue() override {
    std::vector<Move>& line = this->result_.line;
    for (;;) {
      if (stack_.empty()) return this->Decide(false);
      Frame& top = stack_.back();
      if (top.next >= top.moves.size()) {
        stack_.pop_back();
        if (!line.empty()) line.pop_back();
        continue;
      }
      const Move m = top.moves[top.next++];
      Board b = top.board;
      b.Play(m);
      if (!this->Keep(b, false)) continue;
      line.push_back(m);
      if (b.won()) return this->Decide(true);
      if (this->TooMany() || this->OutOfTimeOrMemory()) return;
      ++this->result_.states;
      std::vector<Move> moves = b.lost() ? std::vector<Move>{} : b.SearchMoves();
      stack_.push_back({std::move(b), std::move(moves), 0});
      return;
    }
  }

  std::vector<Frame> stack_;
};

template <class Board, class Move = typename Board::MoveType>
SearchResult<Move> ShortestWin(const Board& start, const SearchLimits& limits) {
  ShortestWinSearch<Board, Move> s(start, limits);
  while (!s.Run(1 << 20)) {
  }
  return s.result();
}

template <class Board, class Move = typename Board::MoveType>
SearchResult<Move> AnyWin(const Board& start, const SearchLimits& limits) {
  AnyWinSearch<Board, Move> s(start, limits);
  while (!s.Run(1 << 20)) {
  }
  return s.result();
}

// Only the count of boards held bounded, as the level tools ask.
inline SearchLimits StatesOnly(long maxStates) {
  SearchLimits l;
  l.maxStates = maxStates;
  return l;
}
template <class Board, class Move = typename Board::MoveType>
SearchResult<Move> ShortestWin(const Board& start, long maxStates) {
  return ShortestWin<Board, Move>(start, StatesOnly(maxStates));
}
template <class Board, class Move = typename Board::MoveType>
SearchResult<Move> AnyWin(const Board& start, long maxStates) {
  return AnyWin<Board, Move>(start, StatesOnly(maxStates));
}

}  // namespace model
