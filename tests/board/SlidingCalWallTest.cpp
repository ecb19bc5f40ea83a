// Moving-wall resolution: the block, its distance, the hand-over to the wall
// group object and the cells emptied when the move is decided.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "support/BoardFixture.h"

namespace {

// Checks what the board decides when a moving wall is dropped. Each WallCase names a level, the
// tapped wall and the expected result; the test builds the board, calls WallDrop and compares the
// cell codes, the walls' new cells, their parent and tag, and the end point kept in WallGroupMove.
// No frames are stepped, so the new cells are those decided at the drop, before the group has
// travelled. Two further tests cover an unknown direction and cells that hold no moving wall.
struct WallCase {
  const char* name;
  const char* level;
  int row, col;  // the tapped wall
  std::vector<std::pair<int, int>> cellsAfter;  // each wall of the block, in block order
  const char* codesAfter;
  eng::Vec3 groupEnd;  // where the wall group object will stop
};

class SlidingCalWall : public BoardFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(SlidingCalWall, DecidesTheBlocksMove) {
  const WallCase& c = GetParam();
  Build(c.level);
  std::vector<WallMove*> walls;
  // The walls are looked up before the drop, because WallDrop empties their cells and WallAt then
  // finds nothing there.
  for (int pos : board.SetCubelist(c.row, c.col)) walls.push_back(WallAt(SlidingCal::GetX(pos), SlidingCal::GetY(pos)));
  WallMove* tapped = WallAt(c.row, c.col);
  board.isplayaction = true;

  board.WallDrop(tapped->movetag, c.row, c.col);

  EXPECT_EQ(Codes(), c.codesAfter);
  ASSERT_EQ(walls.size(), c.cellsAfter.size());
  for (size_t i = 0; i < walls.size(); ++i) {
    EXPECT_EQ(std::make_pair(walls[i]->row, walls[i]->col), c.cellsAfter[i]) << "wall " << i;
    EXPECT_EQ(walls[i]->gameObject()->parent(), wallGroup) << "wall " << i;
    EXPECT_EQ(walls[i]->gameObject()->tag, "MoveWall") << "wall " << i;
  }
  auto* mover = wallGroup->GetComponent<WallGroupMove>();
  EXPECT_TRUE(mover->ismove);
  EXPECT_EQ(mover->moveend, c.groupEnd);
  EXPECT_TRUE(board.isplayaction) << "the move is under way";
}

// Direction 1 is left, 2 up, 3 right and 4 down; a column is one unit of x and a row downwards one
// unit of -z. In a_member_with_less_room_decides the right-hand wall has two free rows above it
// but the left column has one, so the whole block goes up one row and z ends at 1.
INSTANTIATE_TEST_SUITE_P(
    WallMoves, SlidingCalWall,
    ::testing::Values(
        WallCase{"already_at_the_edge", "h\nh,6:1,0,0", 0, 0, {{0, 0}}, "0,0,0", {0, 0, 0}},
        WallCase{"runs_to_the_edge", "h\nh,0,0,0,0,0,6:1", 0, 5, {{0, 0}}, "0,0,0,0,0,0", {-5, 0, 0}},
        WallCase{"passes_over_a_cube_to_a_fixed_wall", "h\nh,0,5,0,1,0,6:1", 0, 5, {{0, 2}}, "0,5,0,1,0,0",
                 {-3, 0, 0}},
        WallCase{"a_bomb_beside_it_blocks", "h\nh,0,0,0,0,11,6:1", 0, 5, {{0, 5}}, "0,0,0,0,11,0", {0, 0, 0}},
        WallCase{"a_wall_of_another_direction_blocks", "h\nh,0,0,0,6:3,6:1", 0, 4, {{0, 4}}, "0,0,0,8,0",
                 {0, 0, 0}},
        WallCase{"block_of_two_walks_past_its_own_member", "h\nh,0,5,0,0,6:1,6:1", 0, 5, {{0, 3}, {0, 2}},
                 "0,5,0,0,0,0", {-2, 0, 0}},
        WallCase{"the_member_nearest_a_stopper_decides", "h\nh,0,0,0,6:1\nh,0,11,0,6:1", 0, 3, {{0, 2}, {1, 2}},
                 "0,0,0,0\n0,11,0,0", {-1, 0, 0}},
        WallCase{"a_member_with_less_room_decides", "h\nh,0,0\nh,6:2,0\nh,6:2,6:2", 2, 1, {{1, 1}, {1, 0}, {0, 0}},
                 "0,0\n0,0\n0,0", {0, 0, 1}},
        WallCase{"down_to_the_edge", "h\nh,6:4\nh,0\nh,0", 0, 0, {{2, 0}}, "0\n0\n0", {0, 0, -2}},
        WallCase{"right_over_two_cubes", "h\nh,6:3,1,2,0", 0, 0, {{0, 3}}, "0,1,2,0", {3, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

using SlidingCalWallOdd = BoardFixture;

TEST_F(SlidingCalWallOdd, AnUnknownDirectionMovesTheBlockNoDistance) {
  Build("h\nh,0,6:1,6:1");
  board.WallDrop(0, 0, 2);
  EXPECT_EQ(Codes(), "0,0,0");
  EXPECT_EQ(WallAt(0, 1), nullptr);
  auto* mover = wallGroup->GetComponent<WallGroupMove>();
  EXPECT_EQ(mover->moveend, eng::Vec3(0, 0, 0));
  EXPECT_EQ(wallGroup->childCount(), 2u);
}

TEST_F(SlidingCalWallOdd, ACellWithoutAMovingWallLogsAndReopensTaps) {
  Build("h\nh,0,1,6:1");
  // An empty cell, a cube, and a column beyond either side of the board. The log is cleared on
  // each pass so that an earlier message cannot satisfy the check.
  for (int col : {0, 1, -1, 5}) {
    eng::Log::Clear();
    board.isplayaction = true;
    board.WallDrop(1, 0, col);
    EXPECT_FALSE(board.isplayaction) << "taps must not stay locked";
    EXPECT_TRUE(eng::Log::Contains("WallDrop: cell (0, " + std::to_string(col) + ")"));
  }
  EXPECT_EQ(Codes(), "0,1,6");
  EXPECT_EQ(wallGroup->childCount(), 0u);
}

}  // namespace
