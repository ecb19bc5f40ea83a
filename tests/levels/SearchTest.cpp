// The search: the same boards visited in every build, the same answer in
// slices as in one run, limits that end it undecided, boards kept as bytes that
// play on as the originals, and boards built from a game in play.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "levels/ArrowModel.h"
#include "levels/LevelSearch.h"
#include "levels/LightModel.h"

namespace {

std::string Shipped(int mode, int level) {
  return eng::Assets::LoadFile(LocalData::PathFor(mode == 2 ? "map2" : "map", level));
}

// Recorded on the desktop; a build whose count differs keeps or prunes other
// boards than this one does (a hash taken for the board, or a changed rule).
TEST(Search, VisitsTheSameBoardsInEveryBuild) {
  const struct {
    int mode, level, par;
    long states;
  } cases[] = {
      {1, 1, 3, 3},      {1, 11, 5, 21},    {1, 33, 6, 56},    {1, 41, 7, 637},  {1, 53, 7, 185},
      {1, 81, 26, 593},  {1, 99, 20, 8253}, {1, 110, 19, 17543}, {2, 11, 12, 12},  {2, 17, 16, 16},
      {2, 28, 20, 11188},
  };
  for (const auto& c : cases) {
    const std::string text = Shipped(c.mode, c.level);
    model::SearchResult<model::ArrowMove> arrow;
    model::SearchResult<model::LightMove> light;
    long states = 0;
    size_t par = 0;
    if (c.mode == 1) {
      arrow = model::SolveArrow(model::ParseArrowLevel(text, "level"), model::SearchLimits{});
      states = arrow.states;
      par = arrow.line.size();
      EXPECT_EQ(arrow.verdict, model::Verdict::kWon);
    } else {
      light = model::AnyWin(model::LightBoard(model::ParseLightLevel(text, "level")), model::SearchLimits{});
      states = light.states;
      par = light.line.size();
      EXPECT_EQ(light.verdict, model::Verdict::kWon);
    }
    EXPECT_EQ(states, c.states) << "mode " << c.mode << " level " << c.level;
    EXPECT_EQ(par, static_cast<size_t>(c.par)) << "mode " << c.mode << " level " << c.level;
  }
}

TEST(Search, InSlicesGivesTheAnswerOfOneRun) {
  for (int level : {41, 110}) {
    const model::ArrowBoard start(model::ParseArrowLevel(Shipped(1, level), "level"));
    const auto whole = model::SolveArrow(start, model::SearchLimits{});
    model::ArrowSearch s(start, model::SearchLimits{});
    int slices = 0;
    while (!s.Run(7)) ++slices;
    EXPECT_GT(slices, 10);
    EXPECT_EQ(s.result().line, whole.line) << level;
    EXPECT_EQ(s.result().states, whole.states) << level;
  }
  const model::LightBoard light(model::ParseLightLevel(Shipped(2, 17), "level"));
  const auto whole = model::AnyWin(light, model::SearchLimits{});
  model::AnyWinSearch<model::LightBoard> s(light, model::SearchLimits{});
  while (!s.Run(5)) {
  }
  EXPECT_EQ(s.result().line, whole.line);
  EXPECT_EQ(s.result().states, whole.states);
}

TEST(Search, ALimitReachedIsNoProof) {
  const model::ArrowGrid level41 = model::ParseArrowLevel(Shipped(1, 41), "level");
  model::SearchLimits states, memory, time;
  states.maxStates = 100;
  memory.maxBytes = 1;
  time.maxSeconds = 1e-9;
  const struct {
    const char* what;
    model::SearchLimits limits;
    model::Limit limit;
  } cases[] = {{"boards held", states, model::Limit::kStates},
               {"memory", memory, model::Limit::kMemory},
               {"time", time, model::Limit::kTime}};
  for (const auto& c : cases) {
    const auto r = model::SolveArrow(level41, c.limits);
    EXPECT_EQ(r.verdict, model::Verdict::kUndecided) << c.what;
    EXPECT_EQ(r.limit, c.limit) << c.what;
    EXPECT_FALSE(r.won || r.complete) << c.what;
    EXPECT_TRUE(r.line.empty()) << c.what;
    if (c.limit == model::Limit::kStates) {
      EXPECT_LE(r.held, 101) << c.what;
    }
  }
  // Light mode, depth first, the same.
  const auto light = model::AnyWin(model::LightBoard(model::ParseLightLevel(Shipped(2, 28), "level")), states);
  EXPECT_EQ(light.verdict, model::Verdict::kUndecided);
  EXPECT_EQ(light.limit, model::Limit::kStates);

  // Two cubes face to face can never leave: proven within any limit that lets
  // the search see its few boards.
  const auto stuck = model::SolveArrow(model::ParseArrowLevel("h\nh,0,3,1,0", "level"), states);
  EXPECT_EQ(stuck.verdict, model::Verdict::kNoWin);
  EXPECT_TRUE(stuck.complete);
}

// Random taps on shipped levels; after each, the board rebuilt from its bytes
// (and from its state as the game would hand it over) plays the next taps as
// the original does, which keeps every group it ever made.
TEST(Search, BoardsKeptAsBytesPlayOnAsTheOriginals) {
  std::mt19937 rng(2412);
  int compared = 0;
  for (int level : {41, 53, 64, 81, 99, 110}) {
    for (int round = 0; round < 6; ++round) {
      model::ArrowBoard board(model::ParseArrowLevel(Shipped(1, level), "level"));
      for (int step = 0; step < 30 && !board.won(); ++step) {
        std::vector<uint8_t> bytes;
        const size_t key = board.Encode(bytes);
        model::ArrowBoard decoded = board, restated(board.State());
        decoded.Decode(bytes.data(), bytes.size());
        std::vector<uint8_t> again;
        ASSERT_EQ(decoded.Encode(again), key);
        EXPECT_EQ(again, bytes);
        for (const model::ArrowBoard* b : {&decoded, &restated}) {
          EXPECT_EQ(b->Key(), board.Key()) << "level " << level << " step " << step;
          EXPECT_EQ(b->SearchMoves(), board.SearchMoves()) << "level " << level << " step " << step;
          // Equal boards share their hash, however their groups came to be
          // numbered: else the search would keep one board twice.
          EXPECT_EQ(b->Hash(), board.Hash()) << "level " << level << " step " << step;
        }
        const std::vector<model::ArrowMove> moves = board.Moves();
        if (moves.empty()) break;
        const model::ArrowMove m = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
        board.Play(m);
        decoded.Play(m);
        restated.Play(m);
        EXPECT_EQ(decoded.Key(), board.Key());
        EXPECT_EQ(restated.Key(), board.Key());
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 300);
}

// Every board a few small levels can reach, each by every move: two boards
// keep the same bytes exactly when they are the same board, and a move that
// says it changed nothing did not. Walls beside a
// bomb go with its blast, moving walls crush and stop, groups split.
TEST(Search, EveryBoardReachedKeepsBytesOfItsOwn) {
  const char* levels[] = {
      // A bomb beside fixed walls, cubes to knock into them.
      "h,c0,c1,c2,c3,c4\n"
      "r0,0,5,0,3,0\n"
      "r1,11,5,4,0,5\n"
      "r2,0,0,0,1,0\n"
      "r3,5,0,0,0,2\n",
      // A moving wall runs over a group; a wall far from the bomb stays.
      "h,c0,c1,c2,c3,c4,c5\n"
      "r0,5,0,2,2,0,4\n"
      "r1,0,0,0,0,6:4,0\n"
      "r2,3,3,0,11,0,1\n"
      "r3,0,5,0,5,1,0\n"
      "r4,2,0,4,0,0,5\n",
  };
  int unchanged = 0;
  for (const char* text : levels) {
    const model::ArrowBoard start(model::ParseArrowLevel(text, "level"));
    std::map<std::string, std::vector<uint8_t>> bytesOf;  // by the board's whole state
    // Bytes as a string: g++ 12 at -O3 warns wrongly of a vector<uint8_t> key's compare.
    std::map<std::string, std::string> boardOf;
    std::vector<model::ArrowBoard> todo{start};
    while (!todo.empty() && bytesOf.size() < 20000) {
      const model::ArrowBoard b = todo.back();
      todo.pop_back();
      std::vector<uint8_t> bytes;
      bytes.resize(b.Encode(bytes));
      const std::string key = b.Key();
      const auto [at, fresh] = bytesOf.emplace(key, bytes);
      EXPECT_EQ(at->second, bytes) << "one board kept two ways";
      const auto [other, unseen] = boardOf.emplace(std::string(bytes.begin(), bytes.end()), key);
      EXPECT_EQ(other->second, key) << "two boards kept as the same bytes";
      if (!fresh) continue;
      model::ArrowBoard back = start;
      std::vector<uint8_t> all;
      b.Encode(all);
      back.Decode(all.data(), all.size());
      EXPECT_EQ(back.Key(), key) << "a board does not come back from its bytes";
      for (const model::ArrowMove& m : b.Moves()) {
        model::ArrowBoard next = b;
        next.Play(m);
        // A move that tells it left the board as it was did: the search plays
        // the next move on it rather than on a copy.
        if (next.SameAs(b)) {
          ++unchanged;
          EXPECT_EQ(next.Key(), key) << "a changed board taken for its parent";
          std::vector<uint8_t> after;
          next.Encode(after);
          EXPECT_EQ(after, all);
        }
        todo.push_back(next);
      }
    }
    EXPECT_GT(bytesOf.size(), 10u) << text;
    EXPECT_LT(bytesOf.size(), 20000u) << text;
  }
  EXPECT_GT(unchanged, 0);
}

model::ArrowState TwoLeftCubes() {
  // Two left cubes side by side: a level file makes them one group.
  model::ArrowState st;
  st.rows = 1;
  st.cols = 3;
  st.codes = {0, 1, 1};
  return st;
}

TEST(Search, ABoardInPlayKeepsItsGroupsAsTheyStand) {
  model::ArrowState st = TwoLeftCubes();
  st.groups = {{{2}, 0}, {{1}, 0}};
  const auto live = model::SolveArrow(model::ArrowBoard(st), model::SearchLimits{});
  const auto file = model::SolveArrow(model::ParseArrowLevel("h\nh,0,1,1", "level"), model::SearchLimits{});
  ASSERT_TRUE(live.won && file.won);
  EXPECT_EQ(file.line.size(), 1u);
  // Apart, the back cube is stopped by the front one until that one has gone.
  EXPECT_EQ(live.line.size(), 2u);
  EXPECT_EQ(live.line.front(), (model::ArrowMove{0, 1}));
  EXPECT_EQ(model::ArrowBoard(st).State().groups, st.groups);
}

TEST(Search, ABoardInPlayThatCannotBeIsRefused) {
  const struct {
    const char* what;
    std::vector<model::ArrowGroupState> groups;
    int rows;
    const char* says;
  } cases[] = {
      {"a cube in no group", {{{1}, 0}}, 1, "cell 0,2 holds a cube in no group"},
      {"a cube in two groups", {{{1, 2}, 0}, {{2}, 0}}, 1, "cell 0,2 is in two groups"},
      {"a group on an empty cell", {{{0, 1, 2}, 0}}, 1, "group 0: cell 0,0 holds no cube"},
      {"a group off the board", {{{1, 2, 3}, 0}}, 1, "off the board"},
      {"too long", {{{1, 2}, 0}}, 22, "1 to 21 rows"},
  };
  for (const auto& c : cases) {
    model::ArrowState st = TwoLeftCubes();
    st.groups = c.groups;
    if (c.rows != 1) {
      st.rows = c.rows;
      st.codes.resize(static_cast<size_t>(c.rows * st.cols), 0);
    }
    try {
      model::ArrowBoard b(st);
      ADD_FAILURE() << c.what << ": taken";
    } catch (const eng::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // A light board in play: its camps as they stand.
  EXPECT_THROW(model::LightBoard(model::LightGrid{1, 2, {2, 7}}), eng::Error);
  EXPECT_THROW(model::LightBoard(model::LightGrid{1, 3, {2, 2}}), eng::Error);
  EXPECT_THROW(model::LightBoard(model::LightGrid{22, 1, std::vector<int>(22, 2)}), eng::Error);
  EXPECT_EQ(model::AnyWin(model::LightBoard(model::LightGrid{1, 2, {1, 2}}), model::SearchLimits{}).line.size(), 2u);
}

}  // namespace
