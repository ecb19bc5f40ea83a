// Breadth-first search for the shortest winning line of a board model: one
// move per piece that can act, every board reached once (a table of the boards
// seen, by a hash of their whole state), each board continued from where it
// stands. Works for any model with Moves(), Play(move), won(), lost() and Key().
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
      for (const Move& m : board.Moves()) {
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

}  // namespace model
