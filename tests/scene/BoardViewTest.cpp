// Zoom and pan of the board, through the real input path: the gestures that
// the front ends feed, the camera that moves, the pieces' own ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/setup/PointerGestures.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "flow/GameManage.h"
#include "scene/BoardView.h"
#include "support/LevelText.h"
#include "support/PlayFixture.h"

namespace {

using testlevels::Level;

// 21 x 21 with rows 9 and 11 full of single cubes, up and down in turn: no
// two touching cubes are one group, each can go, and a tap that lands one
// cell off moves another cube than the one aimed at.
std::string DenseLevel() {
  std::vector<testlevels::Cell> cells;
  static const char* kinds[2] = {"2", "4"};
  for (int r : {9, 11})
    for (int c = 0; c < 21; ++c) cells.push_back({r, c, kinds[(r / 2 + c) % 2]});
  return Level(21, 21, cells);
}

class BoardZoom : public PlayFixture {
 protected:
  setup::PointerGestures& gestures() { return *setup::PointerGestures::Of(scene()); }
  BoardView& view() { return *gestures().view(); }
  eng::Vec3 camera() { return eng::Camera::Main(scene())->gameObject()->position(); }
  float CellPixels(int row, int col) {
    eng::Vec2 a = session().CellScreenPoint(row, col), b = session().CellScreenPoint(row, col + 1);
    return std::hypot(a.x - b.x, a.y - b.y);
  }
  void Drag(eng::Vec2 from, eng::Vec2 to) {
    gestures().Press(from);
    for (int i = 1; i <= 4; ++i)
      gestures().Move({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
    gestures().Release(to);
    session().Step();
  }
};

struct ClampCase {
  const char* name;
  int rows, cols, width, height;
  bool zooms;  // framed cells smaller than a finger
};

class ZoomClamps : public BoardZoom, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ZoomClamps, StopsAtTheWholeBoardAndAtFingerSizedCells) {
  const ClampCase& c = GetParam();
  Start(Level(c.rows, c.cols, {{0, 0, "1"}}), c.width, c.height);
  const eng::Vec3 framed = camera();
  const float framedCell = CellPixels(0, 0);

  view().ZoomAt({c.width * 0.5f, c.height * 0.5f}, 0.2f);
  EXPECT_FLOAT_EQ(view().zoom(), 1) << "no further out than the whole board";
  EXPECT_NEAR(camera().y, framed.y, 1e-4);

  view().ZoomAt({c.width * 0.5f, c.height * 0.5f}, 100);
  EXPECT_EQ(view().zoomed(), c.zooms);
  if (c.zooms) {
    EXPECT_NEAR(CellPixels(0, 0), BoardView::kFingerPoints, 0.5f) << "in, until a cell takes a finger";
  } else {
    EXPECT_NEAR(CellPixels(0, 0), framedCell, 1e-3) << "cells already take a finger";
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, ZoomClamps,
                         ::testing::Values(ClampCase{"BigBoardPhone", 21, 21, 360, 740, true},
                                           ClampCase{"BigBoardLandscape", 21, 21, 740, 360, true},
                                           ClampCase{"SmallBoardPhone", 3, 3, 360, 740, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardZoom, ATapOnAZoomedBoardMovesTheCubeUnderTheFinger) {
  Start(DenseLevel(), 360, 740);
  session().ZoomAtCell(10, 10, 3);
  ASSERT_GT(view().zoom(), 2.5f);
  // Cells away from the zoom's centre are where a stale camera would miss most.
  for (auto [row, col] : {std::pair{9, 12}, std::pair{11, 8}, std::pair{9, 9}}) {
    const int before = board().maptype[row][col];
    ASSERT_NE(before, 0);
    const eng::Vec2 p = session().CellScreenPoint(row, col);
    gestures().Press(p);
    gestures().Release(p);
    session().Step();
    ASSERT_TRUE(session().RunUntilRest());
    EXPECT_EQ(board().maptype[row][col], 0) << "cell " << row << "," << col << " was aimed at";
    // Its neighbours along the row stay: the ray found the cell aimed at, not the next.
    EXPECT_NE(board().maptype[row][col - 1], 0);
    EXPECT_NE(board().maptype[row][col + 1], 0);
  }
}

TEST_F(BoardZoom, ADragIsNoTapAndMovesTheZoomedBoard) {
  Start(DenseLevel(), 360, 740);
  session().ZoomAtCell(9, 10, 3);
  const eng::Vec3 before = camera();
  const eng::Vec2 p = session().CellScreenPoint(9, 10);
  Drag(p, {p.x + 40, p.y});
  ASSERT_TRUE(session().RunUntilRest());
  EXPECT_NE(board().maptype[9][10], 0) << "a drag of 40 pixels is no tap";
  EXPECT_LT(camera().x, before.x) << "the board follows the finger to the right";
  EXPECT_NEAR(camera().y, before.y, 1e-4) << "a drag does not zoom";

  // A finger that shakes by a few pixels still taps.
  const eng::Vec2 q = session().CellScreenPoint(9, 10);
  gestures().Press(q);
  gestures().Move({q.x + 3, q.y - 2});
  gestures().Release({q.x + 3, q.y - 2});
  session().Step();
  ASSERT_TRUE(session().RunUntilRest());
  EXPECT_EQ(board().maptype[9][10], 0);
}

TEST_F(BoardZoom, PanStopsAtTheFramedBoardsEdge) {
  Start(DenseLevel(), 360, 740);
  const eng::Vec3 framed = camera();
  // Unzoomed, there is nowhere to go.
  Drag({100, 500}, {300, 200});
  EXPECT_NEAR(camera().x, framed.x, 1e-4);
  EXPECT_NEAR(camera().z, framed.z, 1e-4);

  session().ZoomAtCell(10, 10, 3);
  // The finger right and down, again and again: the view goes up and left.
  for (int i = 0; i < 20; ++i) Drag({60, 600}, {300, 200});
  const eng::Vec2 corner = session().CellScreenPoint(0, 0);
  // Dragged far toward the top left, the view stops with the framed view's corner at the screen's.
  EXPECT_GT(corner.x, 0);
  EXPECT_LT(corner.y, 740);
  const float halfHeight = (framed.y - BoardView::kTopFace) *
                           std::tan(eng::Camera::Main(scene())->fieldOfView * 3.14159265f / 360) * (1 - 1 / view().zoom());
  EXPECT_NEAR(camera().z, framed.z + halfHeight, 1e-3);
}

TEST_F(BoardZoom, DoubleTapOnNothingZoomsAndTwoTapsOnPiecesAreTwoMoves) {
  Start(DenseLevel(), 360, 740);
  const eng::Vec2 empty = session().CellScreenPoint(3, 3);
  for (int i = 0; i < 2; ++i) {
    gestures().Press(empty);
    gestures().Release(empty);
    session().Step();
  }
  EXPECT_TRUE(view().zoomed());
  for (int i = 0; i < 2; ++i) {
    gestures().Press(empty);
    gestures().Release(empty);
    session().Step();
  }
  EXPECT_FALSE(view().zoomed()) << "a second double tap shows the whole board again";

  // A tap on a cube and a quick second one beside it: a move, then a tap on
  // nothing, never a zoom.
  const eng::Vec2 cube = session().CellScreenPoint(9, 4), beside = session().CellScreenPoint(8, 4);
  gestures().Press(cube);
  gestures().Release(cube);
  session().Step();
  gestures().Press(beside);
  gestures().Release(beside);
  session().Step();
  ASSERT_TRUE(session().RunUntilRest());
  EXPECT_FALSE(view().zoomed());
  EXPECT_EQ(board().maptype[9][4], 0);
}

TEST_F(BoardZoom, APinchZoomsAroundItsMiddleAndFollowsItAndIsNoTap) {
  Start(DenseLevel(), 360, 740);
  const eng::Vec2 cube = session().CellScreenPoint(9, 10);
  gestures().Press(cube);  // the first finger, on a cube
  gestures().Pinch(cube, 1.5f);
  EXPECT_NEAR(view().zoom(), 1.5f, 1e-4);
  const eng::Vec2 held = session().CellScreenPoint(9, 10);
  EXPECT_NEAR(held.x, cube.x, 0.01f) << "the point between the fingers stays under them";
  EXPECT_NEAR(held.y, cube.y, 0.01f);
  // Both fingers move up by 30 pixels: the board goes with them.
  gestures().Move({cube.x, cube.y + 30});
  gestures().Pinch({cube.x, cube.y + 30}, 1);
  EXPECT_NEAR(session().CellScreenPoint(9, 10).y, cube.y + 30, 0.01f);
  gestures().Release({cube.x, cube.y + 30});
  session().Step();
  ASSERT_TRUE(session().RunUntilRest());
  EXPECT_NE(board().maptype[9][10], 0) << "a pinch is no tap";
}

TEST_F(BoardZoom, ANewLevelStartsWithTheWholeBoard) {
  Start(DenseLevel(), 360, 740);
  const eng::Vec3 framed = camera();
  session().ZoomAtCell(10, 10, 3);
  ASSERT_TRUE(view().zoomed());
  session().game()->replayListener();
  session().Step();
  EXPECT_FALSE(view().zoomed());
  EXPECT_NEAR(camera().y, framed.y, 1e-4);
}

}  // namespace
