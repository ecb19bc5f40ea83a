// Start of play and the scripted taps of the saved levels 1001-1003, in the
// real play scene with small inline boards.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/setup/PlayScene.h"
#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "scene/MapScripts.h"
#include "support/LevelText.h"
#include "support/FreshLaunch.h"

namespace {

using testlevels::Cell;
using testlevels::Level;

constexpr float kDt = 1.0f / 64;

class ScriptedPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    testlevels::FreshLaunch();
  }
  // The session is destroyed before the second FreshLaunch, so that the reset runs with no play
  // session of this fixture alive.
  void TearDown() override {
    session_.reset();
    testlevels::FreshLaunch();
  }

  // Saved progress of mode 1 (0: a fresh store), then the scene up to the
  // frame in which play opens.
  void Start(int saved, const std::string& text) {
    // Written before the session is built, because the saved number decides at the opening whether
    // and what is scripted.
    if (saved) PlayerData::GetInstance()->SetLevelInfo(saved, 1);
    setup::PlaySceneOptions opt;
    opt.levelText = text;
    opt.levelSource = "inline level";
    // Frames of 1/64 s add up exactly, so that a tap due at 1 s is seen to
    // wait for the frame after the one that reaches 1 s.
    session_ = std::make_unique<setup::PlaySession>(opt, kDt);
    // The drop begins in this first frame, so scripted play must still be off after it.
    session_->Step();
    EXPECT_FALSE(scripts().isai) << "nothing is scripted during the drop";
    ASSERT_TRUE(session_->RunUntilPlayOpens());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list. An ASSERT here leaves Start but not the test that called it.
    ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  }

  void Step(int frames = 1) { session_->Step(frames); }
  eng::Scene& scene() { return session_->scene(); }
  SlidingCal& board() { return *SlidingCal::GetInstance(); }
  // Looked up at each call and dereferenced unchecked, so session_ must exist first.
  MapScripts& scripts() { return *setup::FindMapScripts(scene()); }
  // Row first, then column; 0 means that the cell holds nothing.
  int code(int r, int c) { return board().maptype[r][c]; }

  std::unique_ptr<setup::PlaySession> session_;
};

// Builds its own session, since Start would run past the opening. After the frame that begins the
// drop come 48 + 47 = 95 frames (1.484 s) with play still closed; the 96th reaches 1.5 s and opens
// it.
TEST_F(ScriptedPlay, PlayOpensOneAndAHalfSecondsAfterTheDropBegan) {
  setup::PlaySceneOptions opt;
  opt.levelText = Level(2, 2, {{0, 0, "1"}});
  session_ = std::make_unique<setup::PlaySession>(opt, kDt);
  Step();
  ASSERT_FALSE(GameData::GetInstance()->gamestart) << "the drop began in the first frame";
  const double dropAt = scene().time();
  Step(48);
  // Set by hand halfway through the drop, so that the last checks show the opening itself clearing
  // the flag. Left false, it would prove nothing.
  board().isplayaction = true;
  Step(47);
  EXPECT_FALSE(GameData::GetInstance()->gamestart);
  EXPECT_TRUE(board().isplayaction);
  Step();
  EXPECT_DOUBLE_EQ(scene().time() - dropAt, 1.5);
  EXPECT_TRUE(GameData::GetInstance()->gamestart);
  EXPECT_FALSE(board().isplayaction);
  EXPECT_FALSE(scripts().isai);
}

// aitime counts from 0 at the opening. Frame 64 brings it to exactly 1.0, which is not over 1, so
// the tap goes out in frame 65 at 1.015625 s.
TEST_F(ScriptedPlay, TheFirstTapOf1001GoesOutInTheFirstFrameOverOneSecond) {
  Start(1001, Level(3, 3, {{1, 1, "1"}}));
  MapScripts& m = scripts();
  ASSERT_TRUE(m.isai);
  ASSERT_TRUE(m.aswriteaction);
  EXPECT_EQ(*m.aswriteaction, *MapScripts::ScriptFor(1001));
  EXPECT_EQ(m.nowactionnum, 0);
  EXPECT_FALSE(board().isplayaction);

  int frames = 0;
  // The cap ends the loop when no tap ever comes; the frame count after it then fails.
  while (m.nowactionnum == 0 && frames < 200) {
    Step();
    ++frames;
    const bool due = m.aitime > 1.0f;
    // Compares both ways in each frame, so a tap that is early fails as well as one that is late.
    ASSERT_EQ(m.nowactionnum == 1, due) << "frame " << frames << ", aitime " << m.aitime;
    // The slide is written at once: the cube has left its cell.
    ASSERT_EQ(code(1, 1) == 0, due) << "frame " << frames;
  }
  EXPECT_EQ(frames, 65) << "more than 1 s: not the frame that reaches it";
  EXPECT_TRUE(board().isplayaction);
}

// Rows 6 to 9 of the table share the time 7 s. Frame 448 reaches 7 s exactly, so the first of them
// goes out in frame 449 and the others in 450, 451 and 452, though the earlier cubes are still
// moving.
TEST_F(ScriptedPlay, TapsDueAtOneTimeGoOutInSuccessiveFramesWithoutWaitingForAMove) {
  // The four cubes tapped at 7 s, each free to leave the board its own way.
  Start(1003, Level(9, 9, {{4, 4, "1"}, {4, 5, "2"}, {5, 4, "4"}, {5, 5, "3"}}));
  MapScripts& m = scripts();
  const std::pair<int, int> cells[] = {{4, 4}, {4, 5}, {5, 4}, {5, 5}};
  std::map<int, int> tapFrame;   // row index -> frame
  std::map<int, int> leftFrame;  // row index -> frame the cell emptied
  int firstOverSeven = 0;
  for (int f = 1; f <= 600 && m.nowactionnum < 10; ++f) {
    // The count before the step is also the index of the row that the step may tap: going from 6
    // to 7 means row 6 was tapped.
    const int before = m.nowactionnum;
    Step();
    ASSERT_LE(m.nowactionnum - before, 1) << "one tap per frame";
    if (m.nowactionnum > before) tapFrame[before] = f;
    if (!firstOverSeven && m.aitime > 7.0f) firstOverSeven = f;
    // Only the first frame in which a cell is seen empty is kept. The cells stand in the order of
    // their rows, so cell k belongs to row 6 + k.
    for (int k = 0; k < 4; ++k)
      if (!leftFrame.count(6 + k) && code(cells[k].first, cells[k].second) == 0) leftFrame[6 + k] = f;
  }
  ASSERT_EQ(m.nowactionnum, 10);
  ASSERT_TRUE(firstOverSeven);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(tapFrame[6 + k], firstOverSeven + k) << "row " << 6 + k;
    EXPECT_EQ(leftFrame[6 + k], firstOverSeven + k) << "cell of row " << 6 + k;
  }
  // A cell is emptied at the tap, but cubenum does not fall until the cube dies.
  EXPECT_EQ(board().cubenum, 4) << "the cubes are still on their way out";
}

class NoScriptedPlay : public ScriptedPlay, public ::testing::WithParamInterface<int> {};

// 600 frames are 9.375 s, well past the 1 s at which the first row of 1001 would tap this same
// cube.
TEST_P(NoScriptedPlay, ForSavedLevelsUpTo1000) {
  Start(GetParam(), Level(3, 3, {{1, 1, "1"}}));
  Step(600);
  EXPECT_FALSE(scripts().isai);
  EXPECT_FALSE(scripts().aswriteaction);
  EXPECT_EQ(scripts().nowactionnum, 0);
  EXPECT_EQ(code(1, 1), 1);
  EXPECT_EQ(board().cubenum, 1);
}

// 0 saves nothing, and 1000 is the last number below the scripted ones.
INSTANTIATE_TEST_SUITE_P(Saved, NoScriptedPlay, ::testing::Values(0, 1, 999, 1000));

// Above 1003 isai is switched on but no table is picked. With none left from an earlier opening,
// aswriteaction stays null and the steps must cope with that.
TEST_F(ScriptedPlay, ASavedNumberAbove1003PlaysNothingWhenNoTableWasChosen) {
  Start(1004, Level(3, 3, {{1, 1, "1"}}));
  EXPECT_TRUE(scripts().isai);
  Step(640);
  EXPECT_FALSE(scripts().aswriteaction);
  EXPECT_EQ(scripts().nowactionnum, 0);
  EXPECT_FLOAT_EQ(scripts().aitime, 640 * kDt) << "the steps still count time";
  EXPECT_EQ(code(1, 1), 1);
}

// The table picked for 1001 outlives the rebuild, and 1500 picks no other, so it runs again from
// row 0.
TEST_F(ScriptedPlay, ASavedNumberAbove1003PlaysTheTableChosenLastAgain) {
  Start(1001, Level(3, 3, {{1, 1, "1"}}));
  Step(90);
  ASSERT_EQ(scripts().nowactionnum, 1);

  // Saved before the replay, so that the next opening reads 1500 and not 1001.
  PlayerData::GetInstance()->SetLevelInfo(1500, 1);
  session_->game()->replayListener();
  // Checked without a step in between: replayListener has rebuilt the board and stopped the script
  // by the time it returns.
  EXPECT_FALSE(scripts().isai) << "the rebuild's drop stops scripted play at once";
  ASSERT_EQ(code(1, 1), 1) << "the level was built again";
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  ASSERT_TRUE(scripts().isai);
  ASSERT_TRUE(scripts().aswriteaction);
  EXPECT_EQ(*scripts().aswriteaction, *MapScripts::ScriptFor(1001));
  EXPECT_EQ(scripts().nowactionnum, 0);
  // 64 frames end at exactly 1 s, too early for the first row; the single step after them sends
  // it.
  Step(64);
  EXPECT_EQ(scripts().nowactionnum, 0);
  Step();
  EXPECT_EQ(scripts().nowactionnum, 1);
  EXPECT_EQ(code(1, 1), 0) << "its first row tapped again";
}

TEST_F(ScriptedPlay, ASecondSetStartStopsScriptedPlayAtOnce) {
  Start(1003, Level(9, 9, {{3, 3, "1"}, {6, 6, "3"}}));
  MapScripts& m = scripts();
  while (m.nowactionnum < 1 && m.aitime < 5) Step();
  ASSERT_EQ(m.nowactionnum, 1);
  // Both the clock and the row count must stay frozen until play opens again, so the value is kept
  // for comparison.
  const float stoppedAt = m.aitime;

  // Called directly and not through a replay, so the board is not rebuilt and the cube at (6, 6)
  // is still there for the second row to tap if the script ran on.
  m.SetStart();
  EXPECT_FALSE(m.isai);
  // Past the second row's time (2 s), short of the new opening (1.5 s).
  Step(95);
  EXPECT_EQ(m.nowactionnum, 1);
  EXPECT_FLOAT_EQ(m.aitime, stoppedAt);
  EXPECT_EQ(code(6, 6), 3);

  // Then play opens again and the table starts over.
  Step();
  EXPECT_TRUE(m.isai);
  EXPECT_EQ(m.nowactionnum, 0);
  EXPECT_EQ(m.aitime, 0);
}

// A skipped row still counts as done, so one bad cell does not hold up the rows after it. The log
// numbers taps from 1, while nowactionnum is the index of the next row from 0.
TEST_F(ScriptedPlay, ATapOnACellWithoutAnArrowCubeIsSkippedAndLogged) {
  // 1001 taps (1, 1), then (2, 5) and (6, 4) off this board, then (2, 1).
  Start(1001, Level(3, 3, {{1, 1, "1"}, {2, 1, "5"}}));
  // Kept to show that the very same object stands there afterwards, not a new one with the same
  // code.
  eng::GameObject* wall = board().mapgo[2][1].get();
  Step(360);
  MapScripts& m = scripts();
  EXPECT_EQ(m.nowactionnum, 4);
  EXPECT_TRUE(m.isai) << "after the last row the steps only count time";
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
  // A cell outside the 3 x 3 board is reported as code 0, like an empty one.
  EXPECT_TRUE(eng::Log::Contains("scripted tap 2 on cell (2, 5) skipped: no arrow cube there (code 0)"));
  EXPECT_TRUE(eng::Log::Contains("scripted tap 3 on cell (6, 4) skipped"));
  EXPECT_TRUE(eng::Log::Contains("scripted tap 4 on cell (2, 1) skipped: no arrow cube there (code 5)"));
  // The space after the 1 keeps the search from matching a number such as 10.
  EXPECT_FALSE(eng::Log::Contains("scripted tap 1 "));
  EXPECT_EQ(code(2, 1), 5);
  EXPECT_EQ(board().mapgo[2][1].get(), wall);
  EXPECT_FALSE(board().isplayaction) << "a skipped tap starts no move";
}

}  // namespace
