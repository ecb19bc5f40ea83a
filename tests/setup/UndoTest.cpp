// Undo leaves the board exactly as the kept taps made it: the same cells,
// groups with their members' order and pending deaths, pieces on their cells,
// counts and game state; and the board then plays on as if the tap taken back
// had never been made.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/setup/PlayHelp.h"
#include "app/setup/PlaySession.h"
#include "app/setup/UiPaths.h"
#include "board/LocalData.h"
#include "board/SlidingCal.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "levels/ArrowModel.h"
#include "lightmode/LightRule.h"
#include "pieces/CubeGrounp.h"
#include "support/FreshLaunch.h"
#include "support/InlineLevel.h"

namespace {

struct Cell {
  int row, col;
};

// Plays taps through whole sessions and compares boards as text. The boards and GameData are
// single shared instances, so a board has to be read before the next Open builds another level
// over it.
class Undo : public ::testing::Test {
 protected:
  void SetUp() override { testlevels::FreshLaunch(); }
  void TearDown() override {
    sessions_.clear();
    testlevels::FreshLaunch();
  }

  // The mode is set after Reset and before the session is built, so the level opens in the mode
  // asked for. The returned reference stays valid when more sessions are added, because the vector
  // holds pointers and not the sessions themselves.
  setup::PlaySession& Open(int mode, const std::string& level) {
    GameData::GetInstance()->Reset();
    GameData::GetInstance()->nowgamemode = mode;
    sessions_.push_back(
        std::make_unique<setup::PlaySession>(testlevels::InlineLevelOptions(level, 1080, 1920)));
    setup::PlaySession& s = *sessions_.back();
    EXPECT_TRUE(s.RunUntilPlayOpens());
    return s;
  }

  static void Tap(setup::PlaySession& s, Cell c) {
    s.TapCell(c.row, c.col);
    EXPECT_TRUE(s.RunUntilRest());
  }

  // Steps a single frame and leaves the wait for rest to the caller, which lets a test press undo
  // in the middle of a slide. A failed ASSERT leaves only this helper; the test goes on.
  static void Click(setup::PlaySession& s, const std::string& path) {
    std::optional<setup::UiEntry> e = setup::FindUi(s.scene(), path);
    ASSERT_TRUE(e) << path << " is not shown";
    s.scene().input().QueueTap(setup::PressPoint(s.scene(), *e));
    s.Step();
  }

  static setup::PlayHelp& Help(setup::PlaySession& s) {
    return *s.scene().FindObjectOfType<setup::PlayHelp>(true);
  }

  // Everything a later tap depends on, and what the player sees of it.
  static std::string Board(setup::PlaySession& s) {
    std::ostringstream out;
    if (GameData::GetInstance()->nowgamemode == 2) {
      const LightRule* rules = LightRule::GetInstance();
      for (const auto& row : rules->maptype)
        for (int v : row) out << v << ",";
      out << " cubes " << rules->cubenum;
    } else {
      const SlidingCal* board = SlidingCal::GetInstance();
      for (int r = 0; r < board->maxrow; ++r)
        for (int c = 0; c < board->maxcol; ++c) {
          out << board->maptype[r][c];
          if (eng::GameObject* piece = board->mapgo[r][c].get()) {
            const eng::Vec3 p = piece->position();
            // Positions are rounded to hundredths, so float noise does not make equal boards
            // differ: x of 1.001 and of 1.004 both print as 100. A piece left off its cell still
            // shows, even where its code is right.
            out << "@" << std::lround(p.x * 100) << "/" << std::lround(p.z * 100);
          }
          out << ",";
        }
      out << " cubes " << board->cubenum << " groups";
      for (CubeGrounp* g : s.scene().FindObjectsOfType<CubeGrounp>(true)) {
        // A group that is destroyed or has lost its cubes can still turn up in the search, and
        // printing it would make equal boards differ.
        if (g->gameObject()->isDestroyed() || g->gameObject()->childCount() == 0) continue;
        out << " [";
        // Printed in the list's own order, unsorted, so a group rebuilt with its members in
        // another order counts as a difference.
        for (int cell : board->GetCubeGroupList(g->gameObject())) out << cell << " ";
        out << "dead " << g->reshnum << "]";
      }
    }
    GameManage* game = s.game();
    out << " over " << (game->gameOver && game->gameOver->activeSelf());
    return out.str();
  }

  std::vector<std::unique_ptr<setup::PlaySession>> sessions_;
};

struct Case {
  const char* what;
  int mode;
  const char* level;
  std::vector<Cell> before;  // taps kept
  Cell taken;                // the tap taken back
  Cell then;                 // a tap after the undo
};

// The first line of a level and the first cell of each row are labels, so the first case has 2
// rows and 4 columns. The right-going 3 at 0,0 slides to column 2, stopped by the 4 at 0,3. Undo
// puts it back in column 0, and the tap on 0,3 must then give the same board as if the slide had
// never happened.
const Case kCases[] = {
    {"a slide", 1, "h\nh,3,0,0,4\nh,0,0,0,0", {}, {0, 0}, {0, 3}},
    {"a knock into a wall", 1, "h\nh,3,2,5\nh,0,0,0", {}, {0, 0}, {0, 1}},
    {"a death at a wall", 1, "h\nh,3,0,5\nh,0,3,0\nh,2,0,0", {{1, 1}}, {0, 0}, {0, 0}},
    {"a moving wall's crush", 1, "h\nh,6:3,0,2,4,0,5\nh,0,0,0,0,0,1", {}, {0, 0}, {1, 5}},
    {"a bomb chain", 1, "h\nh,3,11,11,0,0\nh,0,0,0,0,4", {}, {0, 0}, {1, 4}},
    {"a group split by a death inside the board",
     1,
     "h\nh,3,0,0,0,0,2,0\nh,3,0,0,5,0,0,0\nh,3,0,0,0,0,2,0",
     {},
     {1, 0},
     {0, 5}},
    {"a tap after a split",
     1,
     "h\nh,3,0,0,0,0,2,0\nh,3,0,0,5,0,0,0\nh,3,0,0,0,0,2,0",
     {{1, 0}},
     {0, 5},
     {0, 0}},
    {"light mode's flips", 2, "h\nh,2,1,2\nh,1,3,0", {{0, 0}}, {0, 2}, {1, 1}},
    {"light mode's loss", 2, "h\nh,2,0,1\nh,0,3,0", {{1, 1}}, {0, 0}, {0, 0}},
};

TEST_F(Undo, TakesBackEveryKindOfTapExactly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The reference board gets the kept taps and the later tap, never the one taken back. Its two
    // texts are what the second board must show after the undo and after the tap that follows it.
    setup::PlaySession& fresh = Open(c.mode, c.level);
    for (Cell t : c.before) Tap(fresh, t);
    const std::string kept = Board(fresh);
    Tap(fresh, c.then);
    const std::string thenFresh = Board(fresh);

    setup::PlaySession& played = Open(c.mode, c.level);
    for (Cell t : c.before) Tap(played, t);
    Tap(played, c.taken);
    // Without this, a tap with no effect would let the comparison after the undo pass for nothing.
    ASSERT_NE(Board(played), kept) << "the tap taken back changed nothing";
    ASSERT_EQ(Help(played).taps(), static_cast<int>(c.before.size()) + 1);
    Click(played, "undoBtn");
    ASSERT_TRUE(played.RunUntilRest());
    EXPECT_EQ(Board(played), kept);
    EXPECT_EQ(Help(played).taps(), static_cast<int>(c.before.size()));
    Tap(played, c.then);
    EXPECT_EQ(Board(played), thenFresh) << "the board plays on differently after the undo";
    sessions_.clear();
  }
}

// Kept taps are played again at a coarser frame time when all were made at
// rest: on shipped boards after random taps, the undo still lands exactly.
TEST_F(Undo, OnShippedLevelsAfterRandomTapsLandsWhereTheKeptTapsLead) {
  std::mt19937 rng(5);
  int checked = 0;
  for (int level : {7, 23, 44, 61, 88, 104}) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameData::GetInstance()->nowchooselevel = level;
    // The model picks the random taps without a running session. It is tapped along, so each
    // choice is a move on the board the earlier taps lead to.
    model::ArrowBoard mirror(
        model::ParseArrowLevel(LocalData::LoadFile(LocalData::PathFor("map", level)), "level"));
    std::vector<Cell> taps;
    for (int i = 0; i < 8 && !mirror.won(); ++i) {
      std::vector<model::ArrowMove> moves = mirror.Moves();
      if (moves.empty()) break;
      const model::ArrowMove m = moves[rng() % moves.size()];
      mirror.Tap(m.row, m.col);
      taps.push_back({m.row, m.col});
    }
    // The check needs at least one tap to keep and one to take back.
    if (taps.size() < 2) continue;
    auto open = [&] {
      GameData::GetInstance()->Reset();
      GameData::GetInstance()->nowchooselevel = level;
      sessions_.push_back(std::make_unique<setup::PlaySession>());
      EXPECT_TRUE(sessions_.back()->RunUntilPlayOpens());
      return sessions_.back().get();
    };
    setup::PlaySession& fresh = *open();
    // All but the last tap: of 8 taps this board gets 7 and the played one 8, whose undo must lead
    // back to the 7.
    for (size_t i = 0; i + 1 < taps.size(); ++i) Tap(fresh, taps[i]);
    const std::string kept = Board(fresh);
    const int keptTaps = Help(fresh).taps();
    sessions_.clear();
    setup::PlaySession& played = *open();
    for (Cell t : taps) Tap(played, t);
    if (Help(played).taps() == keptTaps) continue;  // the last one was under the bar or changed nothing
    if (played.game()->winCalls > 0) {
      EXPECT_FALSE(setup::FindUi(played.scene(), "undoBtn")->interactable) << "a won level is over";
      continue;
    }
    Click(played, "undoBtn");
    ASSERT_TRUE(played.RunUntilRest());
    EXPECT_EQ(Board(played), kept);
    ++checked;
    sessions_.clear();
  }
  // Levels can drop out through the skips above, so at least three of the six have to reach the
  // comparison.
  EXPECT_GE(checked, 3);
}

TEST_F(Undo, GoesBackToTheStartAndThenHasNothingToTakeBack) {
  setup::PlaySession& s = Open(1, "h\nh,3,0,0,4\nh,0,1,0,0\nh,3,0,0,0");
  const std::string start = Board(s);
  auto undoable = [&] { return setup::FindUi(s.scene(), "undoBtn")->interactable; };
  EXPECT_FALSE(undoable());
  for (Cell t : {Cell{0, 0}, Cell{2, 0}, Cell{1, 1}}) Tap(s, t);
  EXPECT_TRUE(undoable());
  for (int i = 0; i < 3; ++i) {
    Click(s, "undoBtn");
    ASSERT_TRUE(s.RunUntilRest());
  }
  EXPECT_EQ(Board(s), start);
  EXPECT_EQ(Help(s).taps(), 0);
  EXPECT_FALSE(undoable());
  Click(s, "undoBtn");  // refused: nothing changes
  ASSERT_TRUE(s.RunUntilRest());
  EXPECT_EQ(Board(s), start);
}

TEST_F(Undo, PressedWhilePiecesMoveTakesBackThatTapOnceTheBoardRests) {
  setup::PlaySession& s = Open(1, "h\nh,3,0,0,0,0,0,4\nh,0,0,0,0,0,0,0");
  const std::string start = Board(s);
  // TapCell and not Tap, which would wait for the slide to end. Five free cells lie between the
  // cube and the 4 in column 6, enough to keep it moving after three frames.
  s.TapCell(0, 0);
  s.Step(3);
  ASSERT_FALSE(s.AtRest()) << "the slide should still be under way";
  Click(s, "undoBtn");
  ASSERT_TRUE(s.RunUntilRest());
  EXPECT_EQ(Board(s), start);
  EXPECT_EQ(Help(s).taps(), 0);
}

TEST_F(Undo, ABlockedTapIsNotCountedAndNotTakenBack) {
  // The right cube is stopped at once by the left one beside it.
  setup::PlaySession& s = Open(1, "h\nh,3,1,0\nh,0,0,0\nh,0,4,0");
  // The 4 stands in the bottom row with nothing below it, so it leaves the board. That is the one
  // counted tap the undo must find.
  Tap(s, {2, 1});
  const std::string afterSlide = Board(s);
  Tap(s, {0, 0});
  EXPECT_EQ(Help(s).taps(), 1);
  EXPECT_EQ(Board(s), afterSlide);
  Click(s, "undoBtn");
  ASSERT_TRUE(s.RunUntilRest());
  EXPECT_EQ(Help(s).taps(), 0);
  EXPECT_EQ(SlidingCal::GetInstance()->maptype[2][1], 4)
      << "the slide before the blocked tap is the one taken back";
}

TEST_F(Undo, ALightModeLossPanelClosesAndItsCubesComeBack) {
  setup::PlaySession& s = Open(2, "h\nh,2,0,1\nh,0,3,0");
  Tap(s, {1, 1});
  const std::string before = Board(s);
  Tap(s, {0, 0});
  ASSERT_TRUE(s.game()->gameOver->activeSelf());
  Click(s, "undoBtn");  // the one on the loss panel, in front
  ASSERT_TRUE(s.RunUntilRest());
  EXPECT_FALSE(s.game()->gameOver->activeSelf());
  EXPECT_EQ(Board(s), before);
  // The level starts with three cubes and the kept tap removed one, so two must be there once the
  // losing tap is undone.
  EXPECT_EQ(LightRule::GetInstance()->cubenum, 2);
  EXPECT_EQ(Help(s).taps(), 1);
}

}  // namespace
