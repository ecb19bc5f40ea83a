// Cube groups: side neighbours, regions, forming the groups of a fresh level,
// member lists and splitting a group after deaths.
#include <gtest/gtest.h>

#include <vector>

#include "support/BoardFixture.h"

namespace {

using Cells = std::vector<int>;
using SlidingCalGroups = BoardFixture;

// Cells are passed around as single numbers, row * 100 + column. OneCubelist finds the matching
// side neighbours of one cell, and SetCubelist spreads from a cell to its whole region. Building a
// level turns the cube regions into group objects, whose members GetCubeGroupList reads back in
// child order. ResetSetCubeGroup compares a group with the regions in the grid after cubes have
// gone and moves a detached part into a new group, so the grid and the cubes' recorded cells must
// agree before it is called.
TEST_F(SlidingCalGroups, SideNeighboursOfTheSameCodeInOrderUpDownLeftRight) {
  Build("h\nh,1,1,1\nh,1,2,1\nh,1,1,1");
  struct Row {
    int row, col, code;
    Cells expected;
  };
  // The code asked for need not be the one in the cell: (1, 1) holds 2, but asking for 1 there
  // returns its four neighbours.
  const Row rows[] = {
      {0, 0, 1, {100, 1}},            // a corner looks only down and right
      {2, 2, 1, {102, 201}},          // the opposite corner only up and left
      {0, 1, 1, {0, 2}},              // (1, 1) below holds another code
      {1, 0, 1, {0, 200}},            // right of it is the 2
      {1, 1, 1, {1, 201, 100, 102}},  // all four, in order
      {1, 1, 2, {}},
      {1, 1, 5, {}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(board.OneCubelist(r.row, r.col, r.code), r.expected) << r.row << "," << r.col << " code " << r.code;
}

TEST_F(SlidingCalGroups, RegionIsBreadthFirstFromItsStartCell) {
  Build("h\nh,2,2,0,5\nh,0,2,2,5\nh,0,0,2,0\nh,11,11,0,0");
  struct Row {
    int row, col;
    Cells expected;
  };
  // From (1, 1), cell 101 first adds 1 above it and 102 to its right; then 1 adds 0, and 102 adds
  // 202. That gives 101, 1, 102, 0, 202.
  const Row rows[] = {
      {0, 0, {0, 1, 101, 102, 202}},
      {2, 2, {202, 102, 101, 1, 0}},
      {1, 1, {101, 1, 102, 0, 202}},
      {0, 3, {3, 103}},    // walls make regions too
      {3, 0, {300, 301}},  // and bombs
      {0, 2, {}},          // an empty cell has none
  };
  for (const Row& r : rows) EXPECT_EQ(board.SetCubelist(r.row, r.col), r.expected) << r.row << "," << r.col;
}

TEST_F(SlidingCalGroups, FreshLevelFormsOneGroupPerRegionFirstMemberTopLeft) {
  struct Row {
    const char* what;
    const char* level;
    std::vector<Cells> groups;  // member lists, groups in the order they were formed
  };
  // The grid is scanned row by row, and the first cube met starts the group, so in the foot case
  // the list begins with 2 at the top right and then runs 102, 101, 100. Touching at a corner does
  // not join cubes.
  const Row rows[] = {
      {"lone cube", "h\nh,0,1,0", {{1}}},
      {"corner contact only", "h\nh,1,0\nh,0,1", {{0}, {101}}},
      {"L of up cubes", "h\nh,0,2,0\nh,0,2,0\nh,2,2,0", {{1, 101, 201, 200}}},
      {"L whose foot points up", "h\nh,0,0,2\nh,2,2,2", {{2, 102, 101, 100}}},
      {"different codes side by side", "h\nh,1,2", {{0}, {1}}},
      {"walls and bombs are not grouped", "h\nh,4,5,11\nh,4,6:2,4", {{0, 100}, {102}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Clear();
    Build(r.level);
    std::vector<eng::GameObject*> groups = Groups();
    ASSERT_EQ(groups.size(), r.groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(board.GetCubeGroupList(groups[i]), r.groups[i]);
      for (eng::GameObject* cube : groups[i]->children()) {
        const CubeClick* c = cube->GetComponent<CubeClick>();
        // Changing the parent must not move the cube in the world, so its position still follows
        // from its recorded cell.
        EXPECT_EQ(cube->position(), eng::Vec3(static_cast<float>(c->col), 0, static_cast<float>(-c->row)))
            << "joining a group keeps a cube's place";
      }
    }
  }
}

TEST_F(SlidingCalGroups, MemberListOfNoGroupOrAGoneGroupIsEmpty) {
  Build("h\nh,1,1");
  eng::ObjRef group = At(0, 0)->parent();
  EXPECT_EQ(board.GetCubeGroupList(group), (Cells{0, 1}));
  EXPECT_TRUE(board.GetCubeGroupList(nullptr).empty());
  // The object stays reachable through the reference until the frame ends, so the list has to be
  // empty already while the pointer is not yet null.
  scene.Destroy(group);
  EXPECT_TRUE(board.GetCubeGroupList(group).empty()) << "destroyed in this frame";
  Frames();
  EXPECT_EQ(group.get(), nullptr);
  EXPECT_TRUE(board.GetCubeGroupList(group).empty());
}

TEST_F(SlidingCalGroups, SplitChangesNothingWhileTheGroupStillHangsTogether) {
  struct Row {
    const char* what;
    const char* level;
    int deadRow, deadCol;  // -1: nobody died
  };
  // The last row is a square that loses (0, 0). What remains is 1, 101, 100, still joined through
  // 101, so there is nothing to split.
  const Row rows[] = {
      {"group of one", "h\nh,3,0", -1, -1},
      {"connected row", "h\nh,3,3,3", -1, -1},
      {"lost an end cube", "h\nh,3,3,3", 0, 2},
      {"L that lost its corner's neighbour but still touches", "h\nh,2,2\nh,2,2", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Clear();
    Build(r.level);
    eng::GameObject* group = Groups().front();
    if (r.deadRow >= 0) Remove(r.deadRow, r.deadCol);
    // Taken after the removal, so the comparison is with the surviving members and not with the
    // group as built.
    const Cells before = board.GetCubeGroupList(group);
    board.ResetSetCubeGroup(group);
    EXPECT_EQ(Groups().size(), 1u);
    EXPECT_EQ(board.GetCubeGroupList(group), before);
  }
}

TEST_F(SlidingCalGroups, SplitMovesTheFirstDetachedRegionIntoANewGroupOnWholeCells) {
  Build("h\nh,3,3,3,3,3");
  eng::GameObject* old = Groups().front();
  Remove(0, 2);
  // If the new group took over this offset, its cubes would sit at 3.2 and 4.2; the local
  // positions below must be whole cells.
  old->SetPosition({0.2f, 0, 0.1f});  // a small drift of the group's place

  board.ResetSetCubeGroup(old);

  std::vector<eng::GameObject*> groups = Groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], old);
  EXPECT_EQ(board.GetCubeGroupList(old), (Cells{0, 1}));
  EXPECT_EQ(board.GetCubeGroupList(groups[1]), (Cells{3, 4}));
  ASSERT_NE(groups[1]->GetComponent<CubeGrounp>(), nullptr);
  EXPECT_EQ(groups[1]->child(0)->localPosition(), eng::Vec3(3, 0, 0));
  EXPECT_EQ(groups[1]->child(1)->localPosition(), eng::Vec3(4, 0, 0));

  board.ResetSetCubeGroup(old);
  EXPECT_EQ(Groups().size(), 2u) << "the rest of the old group hangs together";
}

// The row breaks into 0, 2 and 4. The first call moves 2 out and the second moves 4, so a caller
// that wants a group fully split has to call again.
TEST_F(SlidingCalGroups, OneCallSplitsOffOneRegionOnly) {
  Build("h\nh,3,3,3,3,3");
  eng::GameObject* old = Groups().front();
  Remove(0, 1);
  Remove(0, 3);
  board.ResetSetCubeGroup(old);
  ASSERT_EQ(Groups().size(), 2u);
  EXPECT_EQ(board.GetCubeGroupList(Groups()[1]), (Cells{2}));
  board.ResetSetCubeGroup(old);
  ASSERT_EQ(Groups().size(), 3u);
  EXPECT_EQ(board.GetCubeGroupList(old), (Cells{0}));
  EXPECT_EQ(board.GetCubeGroupList(Groups()[2]), (Cells{4}));
}

TEST_F(SlidingCalGroups, WithTheFirstMembersCellEmptyTheNextRegionMovesWhole) {
  Build("h\nh,3,3,3,3,3");
  eng::GameObject* old = Groups().front();
  // Delcube clears the grid cell but leaves the cube in its group, so the region of the first
  // member is empty. The others are then the first region found, and they leave together.
  board.Delcube(0, 0);  // its cube still stands, outside the grids
  board.ResetSetCubeGroup(old);
  ASSERT_EQ(Groups().size(), 2u);
  EXPECT_EQ(board.GetCubeGroupList(old), (Cells{0}));
  EXPECT_EQ(board.GetCubeGroupList(Groups()[1]), (Cells{1, 2, 3, 4}));
}

TEST_F(SlidingCalGroups, SplitTakesAlongTouchingCubesOfAnotherGroup) {
  Build("h\nh,3,3,3,0,3");
  eng::GameObject* a = Groups()[0];
  eng::GameObject* b = Groups()[1];
  Remove(0, 1);
  // b's cube has come to rest beside a's last cube.
  eng::GameObject* bCube = At(0, 4);
  // The move is done by hand in three places, the grid, the recorded cell and the position,
  // because the split reads the grid while the member list comes from the cubes.
  board.Delcube(0, 4);
  board.CubeSet(0, 3, 3, bCube);
  bCube->GetComponent<CubeClick>()->SetSize(0, 3);
  bCube->SetPosition({3, 0, 0});

  board.ResetSetCubeGroup(a);

  ASSERT_EQ(Groups().size(), 3u);
  EXPECT_EQ(board.GetCubeGroupList(a), (Cells{0}));
  // The region from cell 2 is found by code and contact, not by parent, so b's cube at 3 goes
  // along.
  EXPECT_EQ(board.GetCubeGroupList(Groups()[2]), (Cells{2, 3}));
  // The emptied group object still exists, which is why three groups are counted above.
  EXPECT_EQ(b->childCount(), 0u);
}

}  // namespace

namespace {

TEST_F(SlidingCalGroups, ASplitNeverTakesWallsIntoACubeGroup) {
  Build("h\nh,3,3,3,5");
  eng::GameObject* old = Groups().front();
  // The last cube ran into the wall but is still there.
  board.Delcube(0, 2);
  // The cube now records the wall's own cell. SetCubelist gives a region for walls too, here {3},
  // so without a check on the code the split would pull the wall out of "Grounds".
  old->child(2)->GetComponent<CubeClick>()->SetSize(0, 3);
  board.ResetSetCubeGroup(old);
  EXPECT_EQ(Groups().size(), 1u);
  EXPECT_EQ(At(0, 3)->parent(), grounds);
}

}  // namespace
