// Whole games in the real play scene, tapped through the real input path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "pieces/CubeClick.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"
#include "support/PlayFixture.h"

namespace {

using Play = PlayFixture;
using Lists = std::vector<std::vector<int>>;

// The largest x and z offsets that a group object took from its start while frames ran.
struct Travel {
  // The offsets begin at 0, so a maximum is never negative and a minimum never positive. A group
  // that never moved left gives minDx of exactly 0.
  float maxDx = 0, minDx = 0, maxDz = 0, minDz = 0;
};
// Steps the session itself, so the watched frames are used up for the caller. The group may be
// destroyed on the way: the ObjRef then turns false, the loop ends early, and the raw pointer is
// not used after the first position is read.
Travel Watch(setup::PlaySession& s, eng::GameObject* group, int frames) {
  eng::ObjRef ref = group;
  eng::Vec3 start = group->position();
  Travel t;
  for (int i = 0; i < frames && ref; ++i) {
    s.Step();
    if (!ref) break;
    eng::Vec3 d = ref->position() - start;
    t.maxDx = std::max(t.maxDx, d.x);
    t.minDx = std::min(t.minDx, d.x);
    t.maxDz = std::max(t.maxDz, d.z);
    t.minDz = std::min(t.minDz, d.z);
  }
  return t;
}

// The tap settles the board data at once, while the object lives on until it reaches the border.
// Only its death lowers cubenum to 0 and brings the win.
TEST_F(Play, AFreeGroupLeavesTheBoardDiesOnTheBorderAndWins) {
  // The first line and the first field of each row are not cells, so the 1 stands at row 1, column
  // 1.
  Start("h\nh,0,0,0\nh,0,1,0\nh,0,0,0");
  eng::ObjRef cube = PieceAt(1, 1);
  ASSERT_TRUE(cube);
  session().TapCell(1, 1);
  // The board writes the outcome at once.
  EXPECT_EQ(board().maptype[1][1], 0);
  EXPECT_FALSE(board().mapgo[1][1]);
  EXPECT_TRUE(board().isplayaction);
  EXPECT_EQ(eng::Haptics::Instance().Count(eng::Haptics::Kind::Selection), 1);

  while (cube && Seconds() < 10) session().Step();
  EXPECT_FALSE(cube) << "the cube never died";
  EXPECT_EQ(board().cubenum, 0);
  EXPECT_FALSE(board().isplayaction) << "the death re-enables input";
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("death"), 1);
  EXPECT_EQ(session().game()->winCalls, 1);

  // The result panel comes one second after the win; progress moves on.
  EXPECT_FALSE(session().game()->nextNode->activeSelf());
  session().Step(61);
  EXPECT_TRUE(session().game()->nextNode->activeSelf());
  EXPECT_TRUE(session().game()->nextbtn->activeSelf());
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 2);
  EXPECT_EQ(GameData::GetInstance()->GetNowChooselevel(), 2);
}

// Code 3 heads for larger x, where the 1 blocks it. The tap changes no code and gives the click
// sound instead of the haptic tick of a real move.
TEST_F(Play, ABlockedTapMovesNothingClicksAndBumpsTowardTheBlocker) {
  Start("h\nh,3,1,0");
  // The groups are watched and not the cubes, since a bump shifts the parent and its cubes along
  // with it.
  eng::GameObject* group = PieceAt(0, 0)->parent();
  eng::GameObject* blocker = PieceAt(0, 1)->parent();
  session().TapCell(0, 0);
  EXPECT_EQ(board().maptype[0][0], 3);
  EXPECT_EQ(board().maptype[0][1], 1);
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("cubeclick"), 1);
  EXPECT_EQ(eng::Haptics::Instance().Count(eng::Haptics::Kind::Selection), 0);

  eng::Vec3 blockerStart = blocker->position();
  Travel t = Watch(session(), group, 40);
  EXPECT_NEAR(t.maxDx, 0.18f, 0.01f) << "bumps toward the blocker";
  EXPECT_EQ(t.minDx, 0);
  EXPECT_TRUE(session().RunUntilRest());
  // Both stand on whole cells again; the knocked group was pushed away and came back.
  EXPECT_EQ(PieceAt(0, 0)->position(), (eng::Vec3{0, 0, 0}));
  EXPECT_EQ(blocker->position(), blockerStart);
  EXPECT_EQ(PieceAt(0, 1)->position(), (eng::Vec3{1, 0, 0}));
  EXPECT_EQ(board().cubenum, 2);
}

// Neighbours with different codes form separate groups, so the five cubes are five groups. Only
// the first is tapped; the others can move only by being knocked, and all must end where they
// began.
TEST_F(Play, AKnockIsPassedDownARowOfGroups) {
  Start("h\nh,3,2,4,2,4,0,0");
  eng::GameObject* last = PieceAt(0, 4)->parent();
  session().TapCell(0, 0);
  Travel t = Watch(session(), last, 120);
  EXPECT_GT(t.maxDx, 0.1f) << "the knock reached the fifth group";
  EXPECT_TRUE(session().RunUntilRest());
  EXPECT_EQ(Groups(), (Lists{{0}, {1}, {2}, {3}, {4}}));
  EXPECT_EQ(PieceAt(0, 4)->position(), (eng::Vec3{4, 0, 0}));
}

// The 2 has the wall (5) right behind it, so the knock drives it into the wall. Of two cubes one
// is left, hence no win.
TEST_F(Play, AKnockIntoAWallKillsTheKnockedCube) {
  Start("h\nh,3,2,5");
  eng::ObjRef knocked = PieceAt(0, 1);
  session().TapCell(0, 0);
  EXPECT_TRUE(session().RunUntilRest());
  EXPECT_FALSE(knocked);
  EXPECT_EQ(board().cubenum, 1);
  EXPECT_EQ(board().maptype[0][1], 0);
  EXPECT_EQ(board().maptype[0][2], 5);
  EXPECT_EQ(session().game()->winCalls, 0);
}

// The middle cube dies on the wall at (1, 3). The outer two go on to column 4, where the 2s in
// column 5 stop them. They no longer touch, so the old group must become two.
TEST_F(Play, AGroupIsSplitAfterAWallDeathInsideTheBoard) {
  Start(
      "h\n"
      "h,3,0,0,0,0,2,0\n"
      "h,3,0,0,5,0,0,0\n"
      "h,3,0,0,0,0,2,0");
  // Cells are listed as row * 100 + column: 205 is row 2, column 5.
  ASSERT_EQ(Groups(), (Lists{{0, 100, 200}, {5}, {205}}));
  session().TapCell(1, 0);
  EXPECT_TRUE(session().RunUntilRest());
  EXPECT_EQ(board().cubenum, 4);
  EXPECT_EQ(board().maptype[0][4], 3);
  EXPECT_EQ(board().maptype[2][4], 3);
  Lists g = Groups();
  // Sorted because the order in which the groups are rebuilt does not matter here.
  std::sort(g.begin(), g.end());
  EXPECT_EQ(g, (Lists{{4}, {5}, {204}, {205}}));
}

// The wall runs right from column 0 through the cubes in columns 2 and 3 and stops in column 4,
// before the fixed wall in column 5. The cube in row 1 is out of its way and keeps cubenum at 1.
TEST_F(Play, AMovingWallCrushesCubesAndStandsOnItsCellAfterTheCleanUp) {
  Start("h\nh,6:3,0,2,4,0,5\nh,0,0,0,0,0,1");
  eng::ObjRef wall = PieceAt(0, 0);
  eng::ObjRef a = PieceAt(0, 2), b = PieceAt(0, 3);
  session().TapCell(0, 0);
  EXPECT_TRUE(board().isplayaction);
  EXPECT_EQ(board().maptype[0][0], 0);
  EXPECT_TRUE(session().RunUntilRest());
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(board().cubenum, 1);
  ASSERT_TRUE(wall);
  // At rest the wall is written back to the board under code 8, in the cell where it stopped.
  EXPECT_EQ(board().maptype[0][4], 8);
  EXPECT_EQ(board().mapgo[0][4].get(), wall.get());
  EXPECT_EQ(wall->position(), (eng::Vec3{4, 0, 0}));
  EXPECT_EQ(wall->tag, "Wall");
  eng::GameObject* wallGroup = board().wallmovegroup.get();
  ASSERT_TRUE(wallGroup);
  // The wall has been taken out of the moving group, which is left empty and back at the origin.
  EXPECT_EQ(wallGroup->childCount(), 0u);
  EXPECT_EQ(wallGroup->position(), (eng::Vec3{0, 0, 0}));
  EXPECT_FALSE(board().isplayaction);
}

// The tapped cube is blocked by the first bomb, so its bump is what sets it off. The blast takes
// the cube and lights the second bomb; the 4 at (1, 4) is out of reach and survives.
TEST_F(Play, ABumpSetsOffABombAndItsNeighbourGoesOffAFifthOfASecondLater) {
  Start("h\nh,3,11,11,0,0\nh,0,0,0,0,4");
  eng::ObjRef first = PieceAt(0, 1), second = PieceAt(0, 2), tapped = PieceAt(0, 0);
  session().TapCell(0, 0);
  double tapTime = Seconds();
  // -1 means not gone yet, so each time is taken once, in the first frame that finds the bomb
  // missing.
  double firstGone = -1, secondGone = -1;
  while ((first || second) && Seconds() < tapTime + 5) {
    session().Step();
    if (!first && firstGone < 0) firstGone = Seconds();
    if (!second && secondGone < 0) secondGone = Seconds();
  }
  ASSERT_GT(firstGone, 0);
  ASSERT_GT(secondGone, 0);
  // Deaths are seen only at frame ends, so the gap may be off by about a frame.
  EXPECT_NEAR(secondGone - firstGone, 0.2, 1.5 / 60);
  EXPECT_LT(firstGone - tapTime, 0.2) << "the bump touches the bomb at once";
  EXPECT_FALSE(tapped);
  EXPECT_EQ(board().cubenum, 1);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(board().maptype[0][c], 0) << c;
  EXPECT_EQ(board().maptype[1][4], 4);
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("bombdeath"), 2);
}

// The same cube at (0, 0) is tapped under each refusal and at last with nothing in the way. That
// last tap succeeds, so the earlier ones failed because of the state of play and not because the
// cube was stuck.
TEST_F(Play, TapsAreRefusedDuringTheOpeningDropAndWhileAMoveRuns) {
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions opt;
  opt.levelText = "h\nh,1,0,0,0\nh,0,0,0,1";
  setup::PlaySession s(opt);
  s.Step(10);
  ASSERT_FALSE(GameData::GetInstance()->gamestart);
  s.TapCell(0, 0);
  EXPECT_EQ(SlidingCal::GetInstance()->maptype[0][0], 1);
  // A replay asked for during the drop is ignored.
  size_t objects = s.scene().objectCount();
  s.game()->replayListener();
  s.Step();
  EXPECT_EQ(s.scene().objectCount(), objects);

  ASSERT_TRUE(s.RunUntilPlayOpens());
  s.TapCell(1, 3);
  ASSERT_TRUE(SlidingCal::GetInstance()->isplayaction);
  s.TapCell(0, 0);  // a move is under way
  EXPECT_EQ(SlidingCal::GetInstance()->maptype[0][0], 1);
  // Set while the move still runs. Once it has come to rest, the open menu is the only thing left
  // that can refuse the tap.
  GameData::GetInstance()->gamesuspend = true;  // a menu is open
  s.RunUntilRest();
  s.TapCell(0, 0);
  EXPECT_EQ(SlidingCal::GetInstance()->maptype[0][0], 1);
  GameData::GetInstance()->gamesuspend = false;
  s.TapCell(0, 0);
  EXPECT_EQ(SlidingCal::GetInstance()->maptype[0][0], 0);
}

TEST_F(Play, PiecesRestExactlyOnTheirCellsAfterTheDrop) {
  Start("h\nh,1,2,5,6:2\nh,11,3,4,0");
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      if (eng::GameObject* p = PieceAt(r, c)) {
        // Columns run along x and rows along negative z, and the match is exact, with no tolerance
        // for a leftover of the drop. Row 0 gives -0.0f, which compares equal to 0.
        EXPECT_EQ(p->position(), (eng::Vec3{static_cast<float>(c), 0, -static_cast<float>(r)})) << r << "," << c;
        EXPECT_TRUE(p->activeInHierarchy());
      }
}

}  // namespace
