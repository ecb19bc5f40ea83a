#include "flow/HintSearch.h"

#include <string>
#include <unordered_set>

namespace {

using Answer = HintSearch::Answer;
using Verdict = HintSearch::Verdict;

uint64_t Hash(const std::string& key) { return std::hash<std::string>{}(key); }

struct RoomSearch {
  virtual ~RoomSearch() = default;
  virtual void Step() = 0;
  Answer answer;
  bool done = false;
  long seen = 0;
};

template <class Board>
class TwoStage : public RoomSearch {
 public:
  using Move = typename Board::MoveType;
  // Light mode wins in as many taps as there are cubes: any win is a shortest one.
  TwoStage(const Board& start, HintSearch::Budget budget, bool anyIsShortest)
      : budget_(budget), anyIsShortest_(anyIsShortest), start_(start) {
    seen_.insert(Hash(start_.Key()));
    stack_.push_back({start_, start_.lost() ? std::vector<Move>{} : start_.SearchMoves(), 0});
  }

  void Step() override {
    if (breadth_) StepBreadth();
    else StepDepth();
  }

 private:
  struct Frame {
    Board board;
    std::vector<Move> moves;
    size_t next = 0;
  };
  struct Node {
    int parent;
    Move move;
  };

  void Found(const std::vector<Move>& line, bool shortest) {
    answer.verdict = Verdict::Line;
    answer.row = line.front().row;
    answer.col = line.front().col;
    answer.shortest = shortest ? static_cast<int>(line.size()) : 0;
    answer.line.clear();
    for (const Move& m : line) answer.line.emplace_back(m.row, m.col);
  }

  void StepDepth() {
    if (stack_.empty()) {
      answer.verdict = Verdict::None;  // every board reachable was seen
      done = true;
      return;
    }
    if (anySeen_ >= budget_.anyBoards) {
      done = true;  // undecided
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
    ++seen;
    ++anySeen_;
    if (b.won()) {
      Found(line_, anyIsShortest_);
      if (anyIsShortest_ || line_.size() == 1 || budget_.shortestBoards <= 0) {
        done = true;
        return;
      }
      BeginBreadth();
      return;
    }
    std::vector<Move> moves = b.lost() ? std::vector<Move>{} : b.SearchMoves();
    stack_.push_back({std::move(b), std::move(moves), 0});
  }

  void BeginBreadth() {
    breadth_ = true;
    stack_.clear();
    line_.clear();
    seen_.clear();
    seen_.insert(Hash(start_.Key()));
    layer_.push_back({start_, -1});
  }

  std::vector<Move> LineTo(int n) const {
    std::vector<Move> out;
    for (; n >= 0; n = nodes_[static_cast<size_t>(n)].parent) out.push_back(nodes_[static_cast<size_t>(n)].move);
    return {out.rbegin(), out.rend()};
  }

  // A win is known to exist: on the way to a shorter one, or keep it.
  void StepBreadth() {
    if (at_ >= layer_.size()) {
      layer_.swap(next_);
      next_.clear();
      at_ = 0;
      if (layer_.empty()) {
        done = true;
        return;
      }
    }
    if (anySeen_ + shortSeen_ >= budget_.anyBoards + budget_.shortestBoards || shortSeen_ >= budget_.shortestBoards ||
        static_cast<long>(next_.size()) >= budget_.storedBoards) {
      done = true;
      return;
    }
    ++seen;
    ++shortSeen_;
    auto& [board, id] = layer_[at_++];
    for (const Move& m : board.SearchMoves()) {
      Board b = board;
      b.Play(m);
      if (!seen_.insert(Hash(b.Key())).second) continue;
      nodes_.push_back({id, m});
      const int n = static_cast<int>(nodes_.size()) - 1;
      if (b.won()) {
        Found(LineTo(n), true);
        done = true;
        return;
      }
      next_.emplace_back(std::move(b), n);
    }
  }

  HintSearch::Budget budget_;
  bool anyIsShortest_;
  Board start_;
  bool breadth_ = false;
  std::unordered_set<uint64_t> seen_;
  std::vector<Frame> stack_;
  std::vector<Move> line_;
  std::vector<Node> nodes_;
  std::vector<std::pair<Board, int>> layer_, next_;
  size_t at_ = 0;
  long anySeen_ = 0, shortSeen_ = 0;
};

}  // namespace

struct HintSearch::Impl {
  struct Room {
    std::string key;
    bool won = false;
    std::unique_ptr<RoomSearch> search;
    std::optional<Answer> known;
  };
  std::vector<Room> rooms;
  size_t at = 0;
  Answer answer;
  bool done = false;
  long seen = 0;

  void Finish() {
    done = true;
    bool allExact = true, anyUnknown = false;
    int shortest = 0;
    const Answer* exact = nullptr;
    const Answer* some = nullptr;
    for (const Room& r : rooms) {
      if (r.won) continue;
      if (!r.known) {
        anyUnknown = true;
        continue;
      }
      const Answer& a = *r.known;
      if (a.verdict == Verdict::None) {
        answer = Answer{};
        answer.verdict = Verdict::None;
        return;
      }
      if (a.verdict == Verdict::Unknown) {
        anyUnknown = true;
        allExact = false;
        continue;
      }
      if (a.shortest > 0) {
        shortest += a.shortest;
        if (!exact) exact = &a;
      } else {
        allExact = false;
      }
      if (!some) some = &a;
    }
    const Answer* pick = exact ? exact : some;
    answer = pick ? *pick : Answer{};
    answer.verdict = anyUnknown ? Verdict::Unknown : pick ? Verdict::Line : Verdict::None;
    answer.shortest = allExact && !anyUnknown ? shortest : 0;
  }
};

HintSearch::HintSearch(std::vector<model::ArrowBoard> rooms, Budget budget, Lookup lookup)
    : impl_(std::make_unique<Impl>()) {
  for (model::ArrowBoard& b : rooms) {
    Impl::Room r;
    r.won = b.won();
    if (!r.won) {
      r.key = b.Key();
      if (lookup) r.known = lookup(r.key);
      if (!r.known) r.search = std::make_unique<TwoStage<model::ArrowBoard>>(b, budget, false);
    }
    impl_->rooms.push_back(std::move(r));
  }
}

HintSearch::HintSearch(const model::LightBoard& start, Budget budget, Lookup lookup)
    : impl_(std::make_unique<Impl>()) {
  Impl::Room r;
  r.won = start.won();
  if (!r.won) {
    r.key = start.Key();
    if (lookup) r.known = lookup(r.key);
    if (!r.known) r.search = std::make_unique<TwoStage<model::LightBoard>>(start, budget, true);
  }
  impl_->rooms.push_back(std::move(r));
}

HintSearch::~HintSearch() = default;

bool HintSearch::Advance(long boards) {
  Impl& m = *impl_;
  while (!m.done && boards > 0) {
    if (m.at >= m.rooms.size()) {
      m.Finish();
      break;
    }
    Impl::Room& r = m.rooms[m.at];
    if (r.won || r.known) {
      ++m.at;
      continue;
    }
    // A room with no way out ends the search: the whole board is lost.
    while (!r.search->done && boards-- > 0) r.search->Step();
    if (!r.search->done) break;
    m.seen += r.search->seen;
    r.known = r.search->answer;
    r.search.reset();
    if (r.known->verdict == Verdict::None) {
      m.Finish();
      break;
    }
    ++m.at;
  }
  return m.done;
}

bool HintSearch::done() const { return impl_->done; }
const HintSearch::Answer& HintSearch::answer() const { return impl_->answer; }
long HintSearch::boardsSeen() const { return impl_->seen; }

std::vector<std::pair<std::string, HintSearch::Answer>> HintSearch::roomAnswers() const {
  std::vector<std::pair<std::string, Answer>> out;
  for (const Impl::Room& r : impl_->rooms)
    if (!r.won && r.known) out.emplace_back(r.key, *r.known);
  return out;
}
