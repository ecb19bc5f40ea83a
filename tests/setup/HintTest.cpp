// Hints and the dead-end verdict, worked out from the board as the game holds
// it: groups as they stand after slides and splits, not as a level file of the
// same cells would form them.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/setup/PlayHelp.h"
#include "app/setup/PlaySession.h"
#include "app/setup/UiPaths.h"
#include "board/LocalData.h"
#include "board/SlidingCal.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "levels/ArrowModel.h"
#include "levels/LevelSearch.h"
#include "support/FreshLaunch.h"
#include "support/InlineLevel.h"

namespace {

class Hint : public ::testing::Test {
 protected:
  void SetUp() override { testlevels::FreshLaunch(); }
  void TearDown() override {
    session_.reset();
    testlevels::FreshLaunch();
  }

  // A shipped level (no text) or one written inline.
  setup::PlaySession& Open(int level, std::optional<std::string> text = std::nullopt) {
    session_.reset();
    const int mode = GameData::GetInstance()->nowgamemode;
    GameData::GetInstance()->Reset();
    GameData::GetInstance()->nowgamemode = mode;
    GameData::GetInstance()->nowchooselevel = level;
    session_ = std::make_unique<setup::PlaySession>(testlevels::InlineLevelOptions(text, 1080, 1920));
    EXPECT_TRUE(session_->RunUntilPlayOpens());
    return *session_;
  }

  void Tap(int row, int col) {
    session_->TapCell(row, col);
    ASSERT_TRUE(session_->RunUntilRest());
  }

  void Click(const std::string& path) {
    std::optional<setup::UiEntry> e = setup::FindUi(session_->scene(), path);
    ASSERT_TRUE(e) << path << " is not shown";
    session_->scene().input().QueueTap(setup::PressPoint(session_->scene(), *e));
    session_->Step();
    ASSERT_TRUE(session_->RunUntilRest());
  }

  setup::PlayHelp& Help() { return *session_->scene().FindObjectOfType<setup::PlayHelp>(true); }

  std::optional<bool> Verdict() {
    Help().Settle();
    return Help().winnable();
  }

  bool Won() { return session_->game()->winCalls > 0 || session_->game()->nextLevelShown > 0; }

  // Follows the hints to the end; the taps it took, or -1 when a hint failed.
  int FollowHints(int most) {
    for (int taps = 0; taps < most; ++taps) {
      if (Won()) return taps;
      Click("hintBtn");
      std::optional<std::pair<int, int>> h = Help().hint();
      if (!h) return -1;
      Tap(h->first, h->second);
    }
    return Won() ? most : -1;
  }

  std::unique_ptr<setup::PlaySession> session_;
};

TEST_F(Hint, TouchingCubesOfOneWayThatStaySeparateGroupsAreTwoTaps) {
  // The first cube slides up to the second: they touch, but stay two groups.
  // As a level file the pair would form one group and leave in one tap.
  Open(1, "h\nh,3,0,3,0,5\nh,0,0,0,0,0");
  Tap(0, 0);
  ASSERT_EQ(SlidingCal::GetInstance()->maptype[0][1], 3);
  model::ArrowBoard merged(model::ParseArrowLevel("h\nh,0,3,3,0,5\nh,0,0,0,0,0", "merged"));
  ASSERT_EQ(model::ShortestWin(merged, 1000).line.size(), 1u);

  Click("hintBtn");
  ASSERT_TRUE(Help().hint());
  EXPECT_EQ(*Help().hint(), std::make_pair(0, 2)) << "the back cube is blocked by the front one";
  EXPECT_EQ(Help().shortest(), 2);
  EXPECT_EQ(FollowHints(5), 2);
}

TEST_F(Hint, LightModeHintsClearTheBoardOneCubeATap) {
  GameData::GetInstance()->nowgamemode = 2;
  Open(1, "h\nh,2,1,2\nh,1,3,0");
  GameData::GetInstance()->nowgamemode = 2;
  EXPECT_EQ(FollowHints(10), 5) << "five cubes, each gone with one tap";
}

TEST_F(Hint, MarksTheWholeGroupUntilTheNextTap) {
  Open(1, "h\nh,3,3,0,0,0\nh,0,0,0,0,4");
  Click("hintBtn");
  ASSERT_TRUE(Help().hint());
  const SlidingCal* board = SlidingCal::GetInstance();
  auto lit = [&](int r, int c) {
    return board->mapgo[r][c]->GetComponent<eng::MeshRenderer>()->material().emission.r > 0.5f;
  };
  const auto [row, col] = *Help().hint();
  if (row == 0) {
    EXPECT_TRUE(lit(0, 0) && lit(0, 1)) << "both cubes of the group";
    EXPECT_FALSE(lit(1, 4));
  } else {
    EXPECT_TRUE(lit(1, 4));
    EXPECT_FALSE(lit(0, 0) || lit(0, 1));
  }
  Tap(row, col);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c)
      if (board->mapgo[r][c]) {
        EXPECT_FALSE(lit(r, c)) << r << "," << c;
      }
}

TEST_F(Hint, ADeadEndIsToldAndAWinnableBoardIsNot) {
  Open(11);
  EXPECT_EQ(Verdict(), std::optional<bool>(true));
  EXPECT_FALSE(session_->scene().Find("stuckTip")->activeSelf());
  Tap(0, 0);  // a first tap after which no line wins
  EXPECT_EQ(Verdict(), std::optional<bool>(false));
  EXPECT_TRUE(session_->scene().Find("stuckTip")->activeSelf());
  Click("hintBtn");
  EXPECT_FALSE(Help().hint());
  EXPECT_TRUE(session_->scene().Find("hintTip")->activeSelf());
  Click("undoBtn");
  EXPECT_EQ(Verdict(), std::optional<bool>(true));
  EXPECT_FALSE(session_->scene().Find("stuckTip")->activeSelf());
}

// Random mid-game boards of shipped levels: the verdict never says "no win"
// where the solver finds one, and following the hints wins, in exactly the
// solver's shortest count wherever the hint's own search found a shortest line.
TEST_F(Hint, FromRandomMidGameBoardsOfShippedLevelsHintsWinAndVerdictsHold) {
  std::mt19937 rng(21);
  int boards = 0, deadEnds = 0, shortestWins = 0, notShortest = 0;
  for (int level = 1; level <= 110; level += 4) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("level " + std::to_string(level) + " round " + std::to_string(round));
      Open(level);
      // The solver's own view: the board as its rooms, the same taps on each.
      std::vector<model::ArrowBoard> rooms;
      for (const model::ArrowGrid& g : model::ArrowRooms(
               model::ParseArrowLevel(LocalData::LoadFile(LocalData::PathFor("map", level)), "level")))
        rooms.emplace_back(g);
      auto won = [&] {
        for (const auto& r : rooms)
          if (!r.won()) return false;
        return true;
      };
      const int steps = static_cast<int>(rng() % 9);
      for (int i = 0; i < steps && !won(); ++i) {
        const model::ArrowBoard& room = rooms[rng() % rooms.size()];
        std::vector<model::ArrowMove> moves = room.Moves();
        if (moves.empty()) continue;
        const model::ArrowMove m = moves[rng() % moves.size()];
        for (auto& r : rooms) r.Tap(m.row, m.col);
        Tap(m.row, m.col);
      }
      if (won()) continue;
      ++boards;
      // Rooms never meet: the shortest win is the sum of theirs.
      model::SearchResult<model::ArrowMove> truth;
      truth.won = truth.complete = true;
      for (const auto& r : rooms) {
        if (r.won()) continue;
        const auto part = model::ShortestWin(r, 100000);
        truth.complete = truth.complete && part.complete;
        truth.won = truth.won && part.won;
        if (part.complete && !part.won) {
          truth.won = false;
          truth.complete = true;
          break;
        }
        truth.line.insert(truth.line.end(), part.line.begin(), part.line.end());
      }
      const std::optional<bool> verdict = Verdict();
      if (truth.won) {
        ASSERT_NE(verdict, std::optional<bool>(false)) << "a dead end told on a board that can be won";
      } else if (truth.complete) {
        ++deadEnds;
        EXPECT_NE(verdict, std::optional<bool>(true));
        continue;
      }
      if (!truth.won) continue;
      const int shortest = Help().shortest();
      const int taken = FollowHints(120);
      ASSERT_GT(taken, 0) << "the hints did not lead to a win";
      if (shortest > 0) {
        EXPECT_EQ(taken, static_cast<int>(truth.line.size()));
        ++shortestWins;
      } else {
        ++notShortest;
      }
    }
  }
  EXPECT_GT(boards, 10);
  for (const std::string& line : eng::Log::Lines())
    EXPECT_EQ(line.find("hints:"), std::string::npos) << "the game and its model parted: " << line;
  std::cout << boards << " boards: " << deadEnds << " dead ends, " << shortestWins
            << " won in the shortest count, " << notShortest << " won without a shortest line in budget\n";
}

}  // namespace
