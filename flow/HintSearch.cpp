/*
 * Finds the next tap for a board by searching its rooms one after another and merging their
 * answers. The constructors turn each board into a Room, which takes its answer from the lookup
 * where there is one and otherwise gets a two-stage search. Advance steps the current room's
 * search, keeps its answer in the room and drops the search; past the last room, or when a search
 * finds its room lost, Finish combines what is known. The state between calls sits in Impl, so the
 * work can pause after a step and go on in the next call.
 */
#include "flow/HintSearch.h"

#include <string>

#include "levels/LevelSearch.h"

namespace {

using Answer = HintSearch::Answer;
using Verdict = HintSearch::Verdict;

// Hides the board type, so that Impl can step a search over arrow boards or a light board alike.
struct RoomSearch {
  virtual ~RoomSearch() = default;
  virtual void Step() = 0;
  Answer answer;
  bool done = false;
  long seen = 0;
};

// Depth first for any win (an answer at once, and a tap that keeps a win),
// then breadth first for a shortest line within its budget.
template <class Board>
class TwoStage : public RoomSearch {
 public:
  using Move = typename Board::MoveType;
  // Light mode wins in as many taps as there are cubes: any win is a shortest one.
  TwoStage(const Board& start, HintSearch::Budget budget, bool anyIsShortest)
      : budget_(budget),
        anyIsShortest_(anyIsShortest),
        start_(start),
        any_(start, Limits(budget.anyBoards)) {}

  // Steps the stage at hand: shortest_ is empty during the first, and creating it starts the
  // second. While Run returns false the stage needs more steps.
  void Step() override {
    if (shortest_) {
      if (!shortest_->Run(1)) return;
      ++seen;
      const model::SearchResult<Move>& r = shortest_->result();
      if (r.verdict == model::Verdict::kWon && !r.line.empty()) Found(r.line, true);
      done = true;  // else the line of any win stands
      return;
    }
    if (!any_.Run(1)) return;
    seen += any_.result().states;
    const model::SearchResult<Move>& r = any_.result();
    if (r.verdict == model::Verdict::kNoWin) {
      answer.verdict = Verdict::None;
      done = true;
    } else if (r.verdict == model::Verdict::kUndecided || r.line.empty()) {
      done = true;  // not decided within the budget
    } else {
      Found(r.line, anyIsShortest_);
      if (anyIsShortest_ || r.line.size() == 1 || budget_.shortestBoards <= 0)
        done = true;
      else
        shortest_ = std::make_unique<model::ShortestWinSearch<Board>>(start_, Limits(budget_.shortestBoards));
    }
  }

 private:
  static model::SearchLimits Limits(long boards) {
    model::SearchLimits l;
    l.maxStates = boards;
    return l;
  }

  // Needs a line with at least one move, which both callers check. The second stage calls this
  // again, so the first stage's line is cleared before the new one goes in.
  void Found(const std::vector<Move>& line, bool shortest) {
    answer.verdict = Verdict::Line;
    answer.row = line.front().row;
    answer.col = line.front().col;
    answer.shortest = shortest ? static_cast<int>(line.size()) : 0;
    answer.line.clear();
    for (const Move& m : line) answer.line.emplace_back(m.row, m.col);
  }

  HintSearch::Budget budget_;
  bool anyIsShortest_;
  Board start_;
  model::AnyWinSearch<Board> any_;
  std::unique_ptr<model::ShortestWinSearch<Board>> shortest_;
};

}  // namespace

struct HintSearch::Impl {
  struct Room {
    std::string key;
    bool won = false;
    std::unique_ptr<RoomSearch> search;
    std::optional<Answer> known;
  };

  // A room answered before (a start board) is not searched again.
  template <class Board>
  void AddRoom(const Board& b, Budget budget, const Lookup& lookup, bool light) {
    Room r;
    r.won = b.won();
    if (!r.won) {
      r.key = b.Key();
      // The lookup is asked here, during construction, and is not kept for Advance.
      if (lookup) r.known = lookup(r.key);
      if (!r.known) r.search = std::make_unique<TwoStage<Board>>(b, budget, light);
    }
    rooms.push_back(std::move(r));
  }

  std::vector<Room> rooms;
  size_t at = 0;
  Answer answer;
  bool done = false;
  long seen = 0;

  // Shortest lines of 3 and 4 taps in two rooms add up to 7. One lost room makes the whole board
  // lost. One room without a known shortest line makes the total 0, though the tap still comes
  // from a room that has one, if there is such a room.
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
    // An undecided room keeps the verdict at Unknown, but the picked room's tap stays in the
    // answer.
    answer.verdict = anyUnknown ? Verdict::Unknown : pick ? Verdict::Line : Verdict::None;
    answer.shortest = allExact && !anyUnknown ? shortest : 0;
  }
};

HintSearch::HintSearch(std::vector<model::ArrowBoard> rooms, Budget budget, Lookup lookup)
    : impl_(std::make_unique<Impl>()) {
  for (const model::ArrowBoard& b : rooms) impl_->AddRoom(b, budget, lookup, false);
}

HintSearch::HintSearch(const model::LightBoard& start, Budget budget, Lookup lookup)
    : impl_(std::make_unique<Impl>()) {
  impl_->AddRoom(start, budget, lookup, true);
}

// Defined here because unique_ptr can destroy Impl only where the type is complete.
HintSearch::~HintSearch() = default;

// Each step spends one of `boards`; won and known rooms cost nothing. If the last step also
// completes the last room with a win, this still returns false, and the next call with boards to
// spend runs Finish.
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

bool HintSearch::AdvanceFor(std::chrono::microseconds slice) {
  // A few dozen boards take a small part of a millisecond, in the browser too.
  constexpr long kBoardsPerLook = 64;
  const auto until = std::chrono::steady_clock::now() + slice;
  // Runs before the clock is compared, so even a zero slice makes progress.
  bool ready = Advance(kBoardsPerLook);
  while (!ready && std::chrono::steady_clock::now() < until) ready = Advance(kBoardsPerLook);
  return ready;
}

bool HintSearch::done() const { return impl_->done; }
const HintSearch::Answer& HintSearch::answer() const { return impl_->answer; }
long HintSearch::boardsSeen() const { return impl_->seen; }

std::vector<std::pair<std::string, HintSearch::Answer>> HintSearch::roomAnswers() const {
  std::vector<std::pair<std::string, Answer>> out;
  // Rooms that the search did not reach, because a lost room ended it early, are left out unless
  // the lookup knew them.
  for (const Impl::Room& r : impl_->rooms)
    if (!r.won && r.known) out.emplace_back(r.key, *r.known);
  return out;
}
