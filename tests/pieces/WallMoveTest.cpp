// Moving walls through frames: the move of a block, its clean-up, crushing
// cubes, setting off bombs, and a second move right after the first.
#include <gtest/gtest.h>

#include <vector>

#include "flow/GameData.h"
#include "support/BoardFixture.h"

namespace {

using WallMoves = BoardFixture;

TEST_F(WallMoves, AWallEndsExactlyOnItsCellAndTheWallGroupEmptyAtTheOrigin) {
  // In the level text 6:1 is a wall that moves left. The board stores 5 plus the direction, so it
  // reads 6 here, while 6:2 reads 7 and 6:3 reads 8.
  Build("h\nh,0,0,0,0,6:1");
  eng::GameObject* wall = At(0, 4);
  auto* mover = wallGroup->GetComponent<WallGroupMove>();
  Tap(0, 4);
  Frames();
  ASSERT_TRUE(mover->ismove);
  EXPECT_TRUE(board.isplayaction);
  EXPECT_EQ(wall->tag, "MoveWall");
  EXPECT_EQ(Codes(), "0,0,0,0,0") << "its cells are empty while it moves";
  const double start = scene.time();
  while (mover->ismove) Frames();
  EXPECT_NEAR(scene.time() - start, 0.4, 1.0 / 60 + 1e-5);
  // Arrived: written back, taps open, standing a little past its cell.
  EXPECT_EQ(Codes(), "6,0,0,0,0");
  EXPECT_EQ(At(0, 0), wall);
  EXPECT_EQ(wall->tag, "Wall");
  EXPECT_FALSE(board.isplayaction);
  EXPECT_NEAR(wall->position().x, -0.05f, 1e-5);
  // Outlasts the 0.03 s from arrival to clean-up, which takes back the 0.05 overshoot and resets
  // the group object that later moves use again.
  Run(0.05f);
  EXPECT_EQ(wall->position(), eng::Vec3(0, 0, 0));
  EXPECT_EQ(wall->parent(), grounds);
  EXPECT_EQ(wallGroup->childCount(), 0u);
  EXPECT_EQ(wallGroup->position(), eng::Vec3(0, 0, 0));
  EXPECT_EQ(WallAt(0, 0)->col, 0);
}

TEST_F(WallMoves, TouchingWallsOfOneDirectionMoveAsOneBody) {
  // The top wall at (1, 3) has one free cell above it, while the one at (2, 2) alone would have
  // two. All three go up one, so the body keeps its shape.
  Build("h\nh,0,0,0,0\nh,0,0,0,6:2\nh,0,0,6:2,6:2\nh,0,0,0,0");
  Tap(2, 3);
  Run(0.5f);
  EXPECT_EQ(Codes(), "0,0,0,7\n0,0,7,7\n0,0,0,0\n0,0,0,0") << "by the room of its top wall";
  for (int r = 0; r < 2; ++r) EXPECT_EQ(At(r, 3)->position(), eng::Vec3(3, 0, static_cast<float>(-r)));
  EXPECT_EQ(At(1, 2)->position(), eng::Vec3(2, 0, -1));
}

TEST_F(WallMoves, AWallCrushesEachCubeOnceAndSplitsTheirGroupsAtTheEnd) {
  // Heading right, the wall passes columns 1 and 2. It takes the middle one of the three up cubes
  // and the lone left cube, so four cubes become two.
  Build("h\nh,0,2,0,0\nh,6:3,2,1,0\nh,0,2,0,0");
  eng::GameObject* upGroup = At(0, 1)->parent();
  eng::ObjRef crushed = At(1, 1), second = At(1, 2);
  auto* mover = wallGroup->GetComponent<WallGroupMove>();
  Tap(1, 0);
  Run(0.5f);
  EXPECT_FALSE(crushed);
  EXPECT_FALSE(second);
  EXPECT_EQ(board.cubenum, 2);
  ASSERT_EQ(mover->reshgroup.size(), 2u) << "one entry per crushed cube";
  EXPECT_EQ(mover->reshgroup[0].get(), upGroup);
  EXPECT_EQ(Codes(), "0,2,0,0\n0,0,0,8\n0,2,0,0");
  EXPECT_EQ(board.GetCubeGroupList(upGroup), (std::vector<int>{1}));
  EXPECT_EQ(At(2, 1)->parent(), Groups().back()) << "the lower cube is a group of its own";
  EXPECT_NE(At(2, 1)->parent(), upGroup);
}

TEST_F(WallMoves, AWallKillsACubeItTouchesOnlyWhileMovingAndOnlyOnce) {
  Build("h\nh,6:1,1,0");
  WallMove* wall = WallAt(0, 0);
  CubeClick* cube = CubeAt(0, 1);
  auto* mover = wallGroup->GetComponent<WallGroupMove>();
  wall->OnTriggerEnter(cube->gameObject());
  EXPECT_EQ(board.cubenum, 1) << "a wall at rest kills nothing";
  wall->gameObject()->SetParent(wallGroup);  // as the board hands it over for a move
  wall->gameObject()->tag = "MoveWall";
  GameData::GetInstance()->gamestart = false;
  wall->OnTriggerEnter(cube->gameObject());
  EXPECT_EQ(board.cubenum, 1) << "nor during the opening drop";
  GameData::GetInstance()->gamestart = true;
  // No frame runs between these touches, so the cube object is still there for the second; with
  // isdelcube set, neither the count nor reshgroup changes again.
  wall->OnTriggerEnter(cube->gameObject());
  wall->OnTriggerEnter(cube->gameObject());
  EXPECT_EQ(board.cubenum, 0);
  EXPECT_TRUE(cube->isdelcube);
  EXPECT_EQ(mover->reshgroup.size(), 1u);
}

TEST_F(WallMoves, AWallThatStopsAtABombSetsItOff) {
  Build("h\nh,0,11,0,0,6:1\nh,0,0,0,0,2");
  eng::ObjRef bombObj = At(0, 1), wall = At(0, 4);
  Tap(0, 4);
  // Two cells take 0.2 s. The wall then stands at x = 1.95, 0.05 past column 2, which brings it
  // against the bomb at column 1.
  Run(0.3f);
  EXPECT_FALSE(bombObj) << "touched by the wall standing past its cell";
  EXPECT_FALSE(wall) << "and the blast takes the wall with it";
  EXPECT_EQ(Codes(), "0,0,0,0,0\n0,0,0,0,2");
}

TEST_F(WallMoves, ASecondMoveRightAfterAnArrivalIsNotSweptUpByTheFirstsCleanUp) {
  Build("h\nh,0,0,6:1\nh,0,0,0\nh,0,0,6:1");
  eng::GameObject* first = At(0, 2);
  eng::GameObject* second = At(2, 2);
  auto* mover = wallGroup->GetComponent<WallGroupMove>();
  Tap(0, 2);
  Frames();
  while (mover->ismove) Frames();
  Tap(2, 2);  // within the 0.03 s before the clean-up
  Frames();
  ASSERT_TRUE(mover->ismove);
  EXPECT_EQ(first->parent(), grounds) << "the first move was cleaned up at once";
  EXPECT_EQ(first->position(), eng::Vec3(0, 0, 0));
  // The first clean-up was due 0.03 s after its arrival, in the middle of the second wall's 0.2 s
  // slide; it must not cut that slide short.
  Run(0.5f);
  EXPECT_EQ(Codes(), "6,0,0\n0,0,0\n6,0,0");
  EXPECT_EQ(second->position(), eng::Vec3(0, 0, -2));
  EXPECT_EQ(second->parent(), grounds);
  EXPECT_EQ(wallGroup->childCount(), 0u);
}

TEST_F(WallMoves, TapsOnAFixedWallOrDuringAMoveDoNothing) {
  Build("h\nh,5,0,0,6:1\nh,0,0,0,6:3");
  Tap(0, 0);
  Frames();
  EXPECT_FALSE(board.isplayaction);
  EXPECT_EQ(wallGroup->childCount(), 0u);
  // This wall touches the one at (1, 3), but their directions differ, so it alone joins the wall
  // group. Its two free cells keep it moving during the next tap.
  Tap(0, 3);
  Frames();
  ASSERT_EQ(wallGroup->childCount(), 1u);
  Tap(1, 3);
  Frames();
  EXPECT_EQ(At(1, 3)->parent(), grounds);
  EXPECT_EQ(wallGroup->childCount(), 1u) << "the board is busy";
}

}  // namespace
