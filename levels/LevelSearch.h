// Breadth-first search for the shortest winning line of a board model: one
// move per piece that can act, every board reached once (a table of the boards
// seen, by a hash of their whole state), each board continued from where it
// stands. Works for any model with SearchMoves(), Play(move), won(), lost() and
// Key(); SearchMoves() may leave out moves that commute with one it keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace model {

template <class Move>
struct SearchResult {
  bool won = false;
  bool complete = false;  // every board reachable was seen: no win exists when !won
  std::vector<Move> line;
  long states = 0;  // boards taken from the queue and continued
};

template <class Board, class Move = typename Board::MoveType>
SearchResult<Move> ShortestWin(const Board& start, long maxStates) {
  SearchResult<Move> result;
  struct Node {
    int parent;
    Move move;
  };
  std::vector<Node> nodes;
  std::unordered_set<uint64_t> seen;
  auto line = [&](int n) {
    std::vector<Move> out;
    for (; n >= 0; n = nodes[static_cast<size_t>(n)].parent) out.push_back(nodes[static_cast<size_t>(n)].move);
    return std::vector<Move>(out.rbegin(), out.rend());
  };
  if (start.won()) {
    result.won = result.complete = true;
    return result;
  }
  seen.insert(std::hash<std::string>{}(start.Key()));
  std::vector<std::pair<Board, int>> layer{{start, -1}}, next;
  while (!layer.empty()) {
    for (auto& [board, id] : layer) {
      if (result.states >= maxStates) return result;
      ++result.states;
      if (board.lost()) continue;
      for (const Move& m : board.SearchMoves()) {
        Board b = board;
        b.Play(m);
        if (!seen.insert(std::hash<std::string>{}(b.Key())).second) continue;
        nodes.push_back({id, m});
        const int n = static_cast<int>(nodes.size()) - 1;
        if (b.won()) {
          result.won = result.complete = true;
          result.line = line(n);
          return result;
        }
        next.emplace_back(std::move(b), n);
      }
    }
    layer.swap(next);
    next.clear();
  }
  result.complete = true;
  return result;
}

// Depth first, for models where every win takes the same number of moves (light
// mode: one cube a tap): the first win found is a shortest one. Boards seen
// once are not continued again.
template <class Board, class Move = typename Board::MoveType>
SearchResult<Move> AnyWin(const Board& start, long maxStates) {
  SearchResult<Move> result;
  if (start.won()) {
    result.won = result.complete = true;
    return result;
  }
  std::unordered_set<uint64_t> seen{std::hash<std::string>{}(start.Key())};
  struct Frame {
    Board board;
    std::vector<Move> moves;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({start, start.SearchMoves(), 0});
  ++result.states;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.moves.size()) {
      stack.pop_back();
      if (!result.line.empty()) result.line.pop_back();
      continue;
    }
    const Move m = top.moves[top.next++];
    Board b = top.board;
    b.Play(m);
    if (!seen.insert(std::hash<std::string>{}(b.Key())).second) continue;
    result.line.push_back(m);
    if (b.won()) {
      result.won = result.complete = true;
      return result;
    }
    if (result.states >= maxStates) {
      result.line.clear();
      return result;
    }
    ++result.states;
    std::vector<Move> moves = b.lost() ? std::vector<Move>{} : b.SearchMoves();
    stack.push_back({std::move(b), std::move(moves), 0});
  }
  result.complete = true;
  return result;
}

}  // namespace model
