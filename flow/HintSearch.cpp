#include "flow/HintSearch.h"

#include <functional>
#include <string>
#include <unordered_set>

namespace {

using Answer = HintSearch::Answer;
using Verdict = HintSearch::Verdict;

struct Search {
  virtual ~Search() = default;
  virtual bool Advance(long boards) = 0;
  Answer answer;
  bool done = false;
  long seen = 0;
};

uint64_t Hash(const std::string& key) { return std::hash<std::string>{}(key); }

template <class Board>
class TwoStage : public Search {
 public:
  using Move = typename Board::MoveType;
  // Light mode wins in as many taps as there are cubes: any win is a shortest one.
  TwoStage(const Board& start, HintSearch::Budget budget, bool anyIsShortest)
      : budget_(budget), anyIsShortest_(anyIsShortest), start_(start) {
    if (start.won()) {
      answer.verdict = Verdict::None;  // nothing left to tap; a won board needs no hint
      done = true;
      return;
    }
    if (anyIsShortest_ || budget_.shortestBoards <= 0) {
      BeginDepth();
    } else {
      seen_.insert(Hash(start.Key()));
      layer_.push_back({start, -1});
    }
  }

  bool Advance(long boards) override {
    while (!done && boards-- > 0) {
      if (depth_) StepDepth();
      else StepBreadth();
    }
    return done;
  }

 private:
  struct Node {
    int parent;
    Move move;
  };

  void Found(const std::vector<Move>& line, bool shortest) {
    answer.verdict = Verdict::Line;
    answer.row = line.front().row;
    answer.col = line.front().col;
    answer.shortest = shortest ? static_cast<int>(line.size()) : 0;
    for (const Move& m : line) answer.line.emplace_back(m.row, m.col);
    done = true;
  }

  std::vector<Move> LineTo(int n) const {
    std::vector<Move> out;
    for (; n >= 0; n = nodes_[static_cast<size_t>(n)].parent) out.push_back(nodes_[static_cast<size_t>(n)].move);
    return {out.rbegin(), out.rend()};
  }

  void StepBreadth() {
    if (at_ >= layer_.size()) {
      if (next_.empty()) {
        answer.verdict = Verdict::None;  // every board was seen
        done = true;
        return;
      }
      layer_.swap(next_);
      next_.clear();
      at_ = 0;
    }
    if (seen >= budget_.shortestBoards ||
        static_cast<long>(next_.size()) >= budget_.storedBoards) {
      BeginDepth();
      return;
    }
    ++seen;
    auto& [board, id] = layer_[at_++];
    if (board.lost()) return;
    for (const Move& m : board.SearchMoves()) {
      Board b = board;
      b.Play(m);
      if (!seen_.insert(Hash(b.Key())).second) continue;
      nodes_.push_back({id, m});
      const int n = static_cast<int>(nodes_.size()) - 1;
      if (b.won()) {
        Found(LineTo(n), true);
        return;
      }
      next_.emplace_back(std::move(b), n);
    }
  }

  // Depth first from the start again, with a table of its own: a board the
  // breadth-first pass saw may still lead to the only win.
  void BeginDepth() {
    depth_ = true;
    layer_.clear();
    next_.clear();
    nodes_.clear();
    seen_.clear();
    seen_.insert(Hash(start_.Key()));
    stack_.push_back({start_, start_.SearchMoves(), 0});
    ++anySeen_;
  }

  struct Frame {
    Board board;
    std::vector<Move> moves;
    size_t next = 0;
  };

  void StepDepth() {
    if (stack_.empty()) {
      answer.verdict = Verdict::None;
      done = true;
      return;
    }
    if (anySeen_ >= budget_.anyBoards) {
      answer.verdict = Verdict::Unknown;
      done = true;
      return;
    }
    Frame& top = stack_.back();
    if (top.next >= top.moves.size()) {
      stack_.pop_back();
      if (!line_.empty()) line_.pop_back();
      return;
    }
    const Move m = top.moves[top.next++];
    Board b = top.board;
    b.Play(m);
    if (!seen_.insert(Hash(b.Key())).second) return;
    line_.push_back(m);
    if (b.won()) {
      Found(line_, anyIsShortest_);
      return;
    }
    ++seen;
    ++anySeen_;
    std::vector<Move> moves = b.lost() ? std::vector<Move>{} : b.SearchMoves();
    stack_.push_back({std::move(b), std::move(moves), 0});
  }

  HintSearch::Budget budget_;
  bool anyIsShortest_;
  Board start_;
  bool depth_ = false;
  std::unordered_set<uint64_t> seen_;
  std::vector<Node> nodes_;
  std::vector<std::pair<Board, int>> layer_, next_;
  size_t at_ = 0;
  std::vector<Frame> stack_;
  std::vector<Move> line_;
  long anySeen_ = 0;
};

}  // namespace

struct HintSearch::Impl {
  std::unique_ptr<Search> search;
};

HintSearch::HintSearch(const model::ArrowBoard& start, Budget budget) : impl_(std::make_unique<Impl>()) {
  impl_->search = std::make_unique<TwoStage<model::ArrowBoard>>(start, budget, false);
}

HintSearch::HintSearch(const model::LightBoard& start, Budget budget) : impl_(std::make_unique<Impl>()) {
  impl_->search = std::make_unique<TwoStage<model::LightBoard>>(start, budget, true);
}

HintSearch::~HintSearch() = default;

bool HintSearch::Advance(long boards) { return impl_->search->done || impl_->search->Advance(boards); }
bool HintSearch::done() const { return impl_->search->done; }
const HintSearch::Answer& HintSearch::answer() const { return impl_->search->answer; }
long HintSearch::boardsSeen() const { return impl_->search->seen; }
