// Bomb blasts on the board: the eight cells around a bomb, the board's edge,
// what dies and what is emptied, and chains of bombs through the frame loop.
#include <gtest/gtest.h>

#include <vector>

#include "support/BoardFixture.h"

namespace {

using SlidingCalBlast = BoardFixture;

// BombBlast is called directly to look at a single blast, and a bomb's own Blast is used to start
// a chain. The code grid changes during the call itself, whereas destroyed pieces disappear in a
// later frame, so the tests read Codes() at once and check the pieces after Frames(). Cell (row,
// col) lies at x = col, z = -row.
TEST_F(SlidingCalBlast, ReachesTheEightCellsAroundWithinTheBoard) {
  struct Row {
    const char* what;
    int row, col;
    const char* codesAfter;
  };
  const Row rows[] = {
      {"corner", 0, 0, "11,0,5,5\n0,0,5,5\n5,5,5,5"},
      {"middle", 1, 1, "0,0,0,5\n0,11,0,5\n0,0,0,5"},
      {"bottom edge", 2, 1, "5,5,5,5\n0,0,0,5\n0,11,0,5"},
      {"bottom right corner", 2, 3, "5,5,5,5\n5,5,0,0\n5,5,0,11"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Clear();
    Build("h\nh,5,5,5,5\nh,5,5,5,5\nh,5,5,5,5");
    // Places the bomb's code without a piece. BombBlast leaves this centre cell as it is, which is
    // why 11 remains in the expected codes.
    board.CubeSet(r.row, r.col, 11, nullptr);
    board.BombBlast(r.row, r.col);
    EXPECT_EQ(Codes(), r.codesAfter);
    Frames();
  }
}

TEST_F(SlidingCalBlast, VisitsTheNeighboursRowByRowFromTheTopLeft) {
  Build("h\nh,1,5,2\nh,6:1,0,3\nh,4,5,1");
  board.CubeSet(1, 1, 11, nullptr);
  board.BombBlast(1, 1);
  // Every victim leaves its death effect under "Grounds", in the order it died.
  std::vector<eng::Vec3> order;
  for (eng::GameObject* o : grounds->children())
    if (o->name == "deathEffect") order.push_back(o->position());
  // With z = -row, the list reads as row 0 from left to right, then the two sides of row 1, then
  // row 2.
  const std::vector<eng::Vec3> expected = {{0, 0.7f, 0},  {1, 0.7f, 0},  {2, 0.7f, 0},  {0, 0.7f, -1},
                                           {2, 0.7f, -1}, {0, 0.7f, -2}, {1, 0.7f, -2}, {2, 0.7f, -2}};
  EXPECT_EQ(order, expected);
}

// The 3 at (2, 3) is two columns from the bomb at (1, 1), so it survives and cubenum drops from 2
// to 1.
TEST_F(SlidingCalBlast, KillsCubesRemovesWallsAndEmptiesTheirCells) {
  Build("h\nh,0,5,0,0\nh,6:2,11,1,0\nh,0,0,0,3");
  eng::ObjRef wall = At(0, 1), moving = At(1, 0), cube = At(1, 2), far = At(2, 3);
  ASSERT_EQ(board.cubenum, 2);

  board.BombBlast(1, 1);

  EXPECT_EQ(board.cubenum, 1);
  EXPECT_EQ(Codes(), "0,0,0,0\n0,11,0,0\n0,0,0,3");
  Frames();
  EXPECT_EQ(wall.get(), nullptr);
  EXPECT_EQ(moving.get(), nullptr);
  EXPECT_EQ(cube.get(), nullptr);
  EXPECT_NE(far.get(), nullptr);
}

// The 7 and the 12 stand in the grid with no object behind them and keep their codes, while the
// cube at (2, 0) has a piece and its cell is emptied.
TEST_F(SlidingCalBlast, ACodeWithoutAPieceIsLeftAlone) {
  Build("h\nh,7,0,12\nh,0,11,0\nh,2,0,0");
  board.BombBlast(1, 1);
  EXPECT_EQ(Codes(), "7,0,12\n0,11,0\n0,0,0");
}

TEST_F(SlidingCalBlast, AChainOfBombsGoesOffAFifthOfASecondApart) {
  Build("h\nh,11,11,11,0,1");
  eng::ObjRef bombs[3] = {At(0, 0), At(0, 1), At(0, 2)};
  eng::ObjRef cube = At(0, 4);
  // A value of -1 means the bomb still stands; the loop stores the first time its reference is
  // found empty.
  double goneAt[3] = {-1, -1, -1};
  bombs[0]->GetComponent<Bomb>()->Blast();
  const double start = scene.time();
  EXPECT_EQ(Codes(), "0,11,11,0,1") << "a bomb empties its own cell first";
  for (int i = 0; i < 60; ++i) {
    Frames();
    for (int b = 0; b < 3; ++b)
      if (goneAt[b] < 0 && !bombs[b]) goneAt[b] = scene.time() - start;
  }
  EXPECT_NEAR(goneAt[0], 1.0 / 60, 1e-6);
  // The delay ends between two frames, so a bomb may go up to one frame late.
  EXPECT_NEAR(goneAt[1], 0.2, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(goneAt[2], 0.4, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(goneAt[2] - goneAt[1], 0.2, 1.0 / 60 + 1e-6);
  EXPECT_EQ(Codes(), "0,0,0,0,1");
  EXPECT_TRUE(cube) << "two cells away from the last bomb";
  EXPECT_FALSE(scene.HasPendingWork()) << "the chain never comes back";
}

}  // namespace
