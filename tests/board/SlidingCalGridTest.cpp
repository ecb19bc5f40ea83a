// The board grid: cell positions, the classes of cell codes, placing pieces,
// resetting the board and the win test.
#include <gtest/gtest.h>

#include "board/SlidingCal.h"
#include "engine/Log.h"
#include "support/BoardFixture.h"

namespace {

// The static helpers are checked first, since they need no level: a cell packed into one number
// and the classes that a code belongs to. The rest works on a built board, where the codes in
// maptype, the pieces in mapgo and the count in cubenum have to change together. Writes go through
// SetMapType, CubeSet and Delcube, and SetMap starts a new grid.
TEST(SlidingCalCellPosition, RowAndColumnComeBackFromThePosition) {
  struct Row {
    int pos, row, col;
  };
  // A position is row * 100 + column, so 512 is row 5, column 12. This holds for columns 0 to 99;
  // 2099 tests the last of them.
  for (Row r : {Row{512, 5, 12}, Row{7, 0, 7}, Row{0, 0, 0}, Row{100, 1, 0}, Row{2099, 20, 99}}) {
    EXPECT_EQ(SlidingCal::GetX(r.pos), r.row) << r.pos;
    EXPECT_EQ(SlidingCal::GetY(r.pos), r.col) << r.pos;
  }
}

TEST(SlidingCalCodeClasses, EveryCodeIsInItsClassesOnly) {
  struct Row {
    int code;
    bool cubestop, cubekeeprun, wallstop, startanim;
  };
  // The walls differ in one class: 5 is missing from "startanim", while 6 to 9 are in it. The
  // bomb, 11, stops cubes as a cube would and does not belong to "cubekeeprun".
  const Row rows[] = {
      {0, false, false, false, false}, {1, true, false, false, true},   {2, true, false, false, true},
      {3, true, false, false, true},   {4, true, false, false, true},   {5, false, true, true, false},
      {6, false, true, true, true},    {7, false, true, true, true},    {8, false, true, true, true},
      {9, false, true, true, true},    {10, false, false, false, false}, {11, true, false, true, true},
      {12, false, false, false, false}, {40, false, false, false, false}, {-1, false, false, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SlidingCal::mapTypeReturn("cubestop", r.code), r.cubestop) << r.code;
    EXPECT_EQ(SlidingCal::mapTypeReturn("cubekeeprun", r.code), r.cubekeeprun) << r.code;
    EXPECT_EQ(SlidingCal::mapTypeReturn("wallstop", r.code), r.wallstop) << r.code;
    EXPECT_EQ(SlidingCal::mapTypeReturn("startanim", r.code), r.startanim) << r.code;
    // Differs from "cubestop" only by its capital letter; an unknown name gives false for any code
    // in the table.
    EXPECT_FALSE(SlidingCal::mapTypeReturn("cubeStop", r.code)) << "class names are exact";
    EXPECT_FALSE(SlidingCal::mapTypeReturn("", r.code));
  }
}

using SlidingCalGrid = BoardFixture;

TEST_F(SlidingCalGrid, SetMapTypeCountsCubesAndHidesAllButFixedWalls) {
  struct Row {
    const char* what;
    const eng::GameObject* tmpl;
    int code;
    int cubenum;
    bool active;
  };
  const Row rows[] = {
      {"arrow cube", leftcube.get(), 1, 1, false}, {"fixed wall", wallcube.get(), 5, 0, true},
      {"moving wall", movewallcube.get(), 7, 0, false}, {"bomb", bomb.get(), 11, 0, false},
      {"code with no piece", nullptr, 7, 0, false},
  };
  for (const Row& r : rows) {
    // A fresh grid for each row brings cubenum back to 0, so the expected count is that of one
    // piece.
    board.SetMap(2, 3, mapObj);
    // A row without a template passes a null piece: the code is still written and the cell's
    // reference stays empty.
    eng::GameObject* piece = r.tmpl ? scene.Instantiate(*r.tmpl, grounds) : nullptr;
    board.SetMapType(1, 2, r.code, piece);
    EXPECT_EQ(board.cubenum, r.cubenum) << r.what;
    EXPECT_EQ(board.maptype[1][2], r.code) << r.what;
    EXPECT_EQ(board.mapgo[1][2].get(), piece) << r.what;
    if (piece) {
      EXPECT_EQ(piece->activeSelf(), r.active) << r.what;
    }
  }
}

TEST_F(SlidingCalGrid, SetMapDropsTheOldLevelButKeepsTheMoveFlagAndWallGroup) {
  Build("h\nh,1,5,6:1\nh,11,3,0");
  ASSERT_EQ(board.cubenum, 2);
  // Set to true beforehand, because a flag that was false already could not show that SetMap
  // leaves it alone.
  board.isplayaction = true;
  eng::GameObject* other = scene.CreateObject("other map");

  board.SetMap(3, 2, other);

  EXPECT_EQ(Codes(), "0,0\n0,0\n0,0");
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(board.mapgo[r][c].get(), nullptr);
  EXPECT_EQ(board.cubenum, 0);
  EXPECT_EQ(board.maxrow, 3);
  EXPECT_EQ(board.maxcol, 2);
  EXPECT_EQ(board.map.get(), other);
  EXPECT_TRUE(board.isplayaction);
  EXPECT_EQ(board.wallmovegroup.get(), wallGroup);
}

TEST_F(SlidingCalGrid, CellsOutsideTheBoardAreNeverWritten) {
  Build("h\nh,1,0\nh,0,5");
  const std::string before = Codes();
  struct Cell {
    int row, col;
  };
  // The board has rows and columns 0 and 1, so these cells lie one step past each side, and the
  // last is off in both directions.
  for (Cell c : {Cell{-1, 0}, Cell{0, -1}, Cell{2, 0}, Cell{0, 2}, Cell{-5, 9}}) {
    // Emptied for each cell, so a message found below must come from this cell's own three calls.
    eng::Log::Clear();
    board.CubeSet(c.row, c.col, 3, At(0, 0));
    board.Delcube(c.row, c.col);
    board.SetMapType(c.row, c.col, 3, nullptr);
    EXPECT_EQ(Codes(), before);
    EXPECT_TRUE(eng::Log::Contains("(" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")"))
        << "the log names the cell";
  }
}

TEST_F(SlidingCalGrid, WinIsReportedOnlyWhenNoCubeIsLeft) {
  Build("h\nh,1,0");
  board.WinJudgment();
  EXPECT_FALSE(manage->IsInvoking("ShowNextLevel")) << "a cube is still on the board";
  // The cube still stands at (0, 0) with its code in the grid: WinJudgment goes by cubenum alone,
  // so whatever removes a cube has to keep that count right.
  board.cubenum = 0;
  board.WinJudgment();
  EXPECT_TRUE(manage->IsInvoking("ShowNextLevel"));
}

}  // namespace
