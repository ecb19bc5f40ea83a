// Slide resolution: the distance of a group, which members run into a wall,
// the grids written at once, and the cells the pieces are told.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Haptics.h"
#include "engine/Log.h"
#include "support/BoardFixture.h"

namespace {

// Each case taps one cube and compares the result of the whole slide before a single frame has
// run. MoveJudgment works out how far the group goes and which members meet a wall; CubeDrop then
// carries out the same slide, writing the grids, the members' recorded cells and the group's
// target. Codes 1 to 4 slide left, up, right and down. The later tests cover the order of the grid
// writes, the vibration, and taps that must have no effect.
struct SlideCase {
  const char* name;
  const char* level;
  int row, col;  // the tapped cube
  // Cells the whole group travels, the shortest way that a blocking cube or bomb leaves to a
  // member. It is 20 when nothing of that kind stops the group, which takes it off these small
  // boards.
  int distance;
  // One entry per member, in member order: the free cells before the wall it will hit, or 20 if it
  // hits none. With a wall in column 2 and the cube in column 6, columns 3, 4 and 5 are free, so
  // the entry is 3.
  std::vector<int> isdeathgroup;
  const char* codesAfter;
  std::vector<std::pair<int, int>> cellsAfter;  // each member's recorded cell, in member order
  eng::Vec3 leadEnd;                            // where the leading cube will stop
};

class SlidingCalSlide : public BoardFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlidingCalSlide, DecidesTheWholeSlideAtOnce) {
  const SlideCase& c = GetParam();
  Build(c.level);
  eng::GameObject* groupObj = At(c.row, c.col)->parent();
  CubeGrounp* group = groupObj->GetComponent<CubeGrounp>();
  // Collected before the slide, so the later checks follow the same cubes in the same order.
  std::vector<CubeClick*> members;
  for (eng::GameObject* ch : groupObj->children()) members.push_back(ch->GetComponent<CubeClick>());
  const std::vector<int> list = board.GetCubeGroupList(groupObj);
  // Starts with a stray value to show that MoveJudgment replaces the content and does not append
  // to it.
  std::vector<int> isdeathgroup{99};

  // Judged before the tap, while the grids still hold the group's starting cells; after CubeDrop
  // the same list would describe cells it has left.
  EXPECT_EQ(board.MoveJudgment(board.maptype[c.row][c.col], list, isdeathgroup), c.distance);
  EXPECT_EQ(isdeathgroup, c.isdeathgroup);

  board.CubeDrop(c.row, c.col);

  // Holds even for the case with distance 0: a tap on a grouped cube counts as a move although the
  // group stays in place.
  EXPECT_TRUE(board.isplayaction);
  EXPECT_EQ(Codes(), c.codesAfter);
  ASSERT_EQ(members.size(), c.cellsAfter.size());
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(std::make_pair(members[i]->row, members[i]->col), c.cellsAfter[i]) << "member " << i;
    // A member written into the grids is found there under its new cell.
    const auto [r, col] = c.cellsAfter[i];
    // Some members end off the board or on a cell that keeps another code, such as the wall at (0,
    // 2) in the case where a member meets it. Those cannot be looked up in the grid and are
    // skipped.
    if (board.InBoard(r, col) && board.maptype[r][col] >= 1 && board.maptype[r][col] <= 4) {
      EXPECT_EQ(At(r, col), members[i]->gameObject()) << "member " << i;
    }
  }
  EXPECT_TRUE(group->ismove);
  // moveend is the target of the group object, so the leading cube's place inside the group is
  // added to get where that cube stops.
  EXPECT_EQ(group->moveend + members[0]->gameObject()->localPosition(), c.leadEnd);
}

// A group goes as far as its most hindered member. In the case where a member meets the wall, the
// lower cube has one free cell before the cube at column 1, so both move by 1, and the upper one
// ends on the wall's cell. A group's own cubes do not block each other: with cubes in columns 3
// and 4, the rear one counts column 3 as free.
INSTANTIATE_TEST_SUITE_P(
    Slides, SlidingCalSlide,
    ::testing::Values(
        SlideCase{"nothing_in_the_way_leaves_the_board", "h\nh,0,0,0,1", 0, 3, 20, {20}, "0,0,0,0", {{0, -17}},
                  {-17, 0, 0}},
        SlideCase{"stops_in_front_of_another_group", "h\nh,0,0,0,0,1,0,1", 0, 6, 1, {20}, "0,0,0,0,1,1,0", {{0, 5}},
                  {5, 0, 0}},
        SlideCase{"a_bomb_right_beside_it_blocks", "h\nh,0,0,11,1", 0, 3, 0, {20}, "0,0,11,1", {{0, 3}}, {3, 0, 0}},
        SlideCase{"runs_on_into_a_fixed_wall", "h\nh,0,0,5,0,0,0,1", 0, 6, 20, {3}, "0,0,5,0,0,0,0", {{0, -14}},
                  {-14, 0, 0}},
        SlideCase{"runs_into_a_moving_wall", "h\nh,6:2,0,0,1", 0, 3, 20, {2}, "7,0,0,0", {{0, -17}}, {-17, 0, 0}},
        SlideCase{"a_wall_hides_the_cube_behind_it", "h\nh,0,0,1,0,5,0,1", 0, 6, 20, {1}, "0,0,1,0,5,0,0",
                  {{0, -14}}, {-14, 0, 0}},
        SlideCase{"a_cube_before_the_wall_stops_it", "h\nh,0,0,5,0,1,0,1", 0, 6, 1, {20}, "0,0,5,0,1,1,0", {{0, 5}},
                  {5, 0, 0}},
        SlideCase{"member_that_meets_the_wall_is_not_written", "h\nh,0,0,5,1\nh,0,1,0,1", 0, 3, 1, {0, 20},
                  "0,0,5,0\n0,1,1,0", {{0, 2}, {1, 2}}, {2, 0, 0}},
        SlideCase{"members_count_as_passed_cells", "h\nh,0,0,0,0,0\nh,0,0,0,0,0\nh,0,1,0,1,1", 2, 4, 1, {20, 20},
                  "0,0,0,0,0\n0,0,0,0,0\n0,1,1,1,0", {{2, 2}, {2, 3}}, {2, 0, -2}},
        SlideCase{"members_ending_in_the_top_row_are_not_written", "h\nh,0,1\nh,0,0\nh,2,0\nh,2,2", 3, 1, 2,
                  {20, 20, 20}, "0,1\n2,2\n0,0\n0,0", {{0, 0}, {1, 0}, {1, 1}}, {0, 0, 0}},
        SlideCase{"members_ending_in_the_last_column_are_not_written",
                  "h\nh,0,0,0,3,0\nh,0,3,3,3,0\nh,0,3,0,1,0", 2, 1, 1, {20, 20, 20, 20, 20},
                  "0,0,0,0,0\n0,0,3,3,0\n0,0,3,1,0", {{0, 4}, {1, 4}, {1, 3}, {1, 2}, {2, 2}}, {4, 0, 0}},
        SlideCase{"down_group_stops_on_a_bomb", "h\nh,4,0\nh,4,0\nh,0,0\nh,11,0", 1, 0, 1, {20, 20},
                  "0,0\n4,0\n4,0\n11,0", {{1, 0}, {2, 0}}, {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

using SlidingCalSlideTap = BoardFixture;

// If each member were cleared and written in turn, the first would write 3 into column 1 and the
// second would then wipe it as its old cell, leaving 0,0,3,2.
TEST_F(SlidingCalSlideTap, AllOldCellsGoBeforeAnyNewOneIsWritten) {
  // The first member moves into the cell that the second one leaves.
  Build("h\nh,3,3,0,2");
  board.CubeDrop(0, 0);
  EXPECT_EQ(Codes(), "0,3,3,2");
  EXPECT_EQ(At(0, 1), Groups().front()->child(0));
  EXPECT_EQ(At(0, 2), Groups().front()->child(1));
}

TEST_F(SlidingCalSlideTap, OnlyTheLeadingCubeVibratesAndOnlyWhenTheGroupMoves) {
  Build("h\nh,0,0,2\nh,0,0,2\nh,0,0,0");
  board.CubeDrop(1, 2);
  EXPECT_EQ(eng::Haptics::Instance().played().size(), 1u);
  Clear();
  // The record is shared by the whole process, so the first tap's vibration has to be dropped
  // before the blocked tap is checked.
  eng::Haptics::Instance().ClearRecord();
  Build("h\nh,11,0\nh,2,0");
  board.CubeDrop(1, 0);
  EXPECT_TRUE(eng::Haptics::Instance().played().empty()) << "a blocked tap gives no vibration";
}

TEST_F(SlidingCalSlideTap, TapOnACellWithoutAGroupedCubeChangesNothing) {
  Build("h\nh,0,5,11,6:1\nh,1,0,0,0");
  board.CubeSet(1, 3, 2, nullptr);  // an arrow code whose piece is gone
  eng::GameObject* loose = scene.Instantiate(*upcube, grounds, {2, 0, -1});
  board.CubeSet(1, 2, 2, loose);  // a cube in no group
  const std::string before = Codes();
  struct Cell {
    int row, col;
  };
  // In order: an empty cell, a fixed wall, a bomb, a moving wall, the loose cube, the code without
  // a piece, and three cells off the board.
  for (Cell c : {Cell{0, 0}, Cell{0, 1}, Cell{0, 2}, Cell{0, 3}, Cell{1, 2}, Cell{1, 3}, Cell{-1, 0}, Cell{1, 4},
                 Cell{7, 7}}) {
    eng::Log::Clear();
    board.CubeDrop(c.row, c.col);
    EXPECT_EQ(Codes(), before);
    EXPECT_FALSE(board.isplayaction);
    EXPECT_TRUE(eng::Log::Contains("CubeDrop: cell (" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")"));
  }
  // The one properly grouped cube on the board must keep its cell and stay at rest through all of
  // these taps.
  EXPECT_EQ(CubeAt(1, 0)->col, 0);
  EXPECT_FALSE(GroupAt(1, 0)->ismove);
}

}  // namespace
