// Group motion through frames: the slide at ten cells a second, the bump and
// its snap onto whole cells, and the split after a death against a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/BoardFixture.h"

namespace {

class CubeGrounpSlide : public BoardFixture, public ::testing::WithParamInterface<float> {};

TEST_P(CubeGrounpSlide, ThreeCellsEndExactlyOnTheEndPointAfterATenthOfASecondEach) {
  const float dt = GetParam();
  // The right-moving cube at column 2 has columns 3 to 5 free before the cube at column 6, so it
  // goes three cells. Row r lies at z = -r, hence the end at (5, 0, -1).
  Build("h\nh,0,0,0,0,0,0,0\nh,0,0,3,0,0,0,1");
  eng::GameObject* cube = At(1, 2);
  CubeGrounp* group = GroupAt(1, 2);
  board.CubeDrop(1, 2);
  // moveend is where the group object stops, not the cube, so the cube's offset within the group
  // is added.
  ASSERT_EQ(group->moveend + cube->localPosition(), eng::Vec3(5, 0, -1));
  const double start = scene.time();
  float lastX = 2;
  while (group->ismove && scene.time() - start < 1) {
    Frames(1, dt);
    EXPECT_GE(cube->position().x, lastX) << "never backward";
    EXPECT_LE(cube->position().x, 5.0f + 1e-4f) << "never past the end point";
    lastX = cube->position().x;
  }
  const double took = scene.time() - start;
  EXPECT_GE(took, 0.3 - 1e-5);
  // Time advances by whole frames, so the arrival may come up to one frame late: at 0.007 s a
  // frame, 43 frames make 0.301 s.
  EXPECT_LT(took, 0.3 + dt + 1e-5);
  EXPECT_EQ(cube->position(), eng::Vec3(5, 0, -1));
  EXPECT_EQ(group->gameObject()->position(), group->moveend);
  EXPECT_FALSE(board.isplayaction);
  EXPECT_TRUE(group->istrigger) << "the arrival bump has begun";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, CubeGrounpSlide, ::testing::Values(1.0f / 60, 1.0f / 30, 1.0f / 144, 0.007f, 0.05f));

using CubeGrounpMotion = BoardFixture;

TEST_F(CubeGrounpMotion, ABumpSnapsTheGroupOntoWholeCells) {
  Build("h\nh,0,0,0,0,0\nh,0,0,0,0,0\nh,0,0,3,0,0\nh,0,0,0,0,0\nh,0,0,0,0,0");
  CubeGrounp* group = GroupAt(2, 2);
  struct Row {
    eng::Vec3 drifted, rest;
  };
  const Row rows[] = {
      {{0.3f, 0, -0.2f}, {0, 0, 0}},
      {{0.5f, 0, 0}, {0, 0, 0}},  // a half goes to the even neighbour
      {{-1.5f, 0, 0.5f}, {-2, 0, 0}},
      {{1.5f, 0, -0.6f}, {2, 0, -1}},
      {{0.2f, 0.4f, 0.49f}, {0, 0.4f, 0}},  // height is kept
  };
  for (const Row& r : rows) {
    group->gameObject()->SetPosition(r.drifted);
    group->ClickMove(0);
    EXPECT_TRUE(group->istrigger);
    Run(0.5f);
    EXPECT_EQ(group->gameObject()->position(), r.rest);
    EXPECT_FALSE(group->istrigger);
  }
}

TEST_F(CubeGrounpMotion, ABumpLastsAWaitAndTenStepsAndStaysBusyThroughout) {
  // At 200 frames a second each wait is over in the frame it ends.
  Build("h\nh,0,3,0");
  CubeGrounp* group = GroupAt(0, 1);
  group->ClickMove(3);
  float peak = 0;
  // Stays -1 if the bump is still going after the 100 frames, half a second in all, and the check
  // against 0.23 then fails.
  double done = -1;
  const double start = scene.time();
  for (int i = 0; i < 100 && done < 0; ++i) {
    Frames(1, 0.005f);
    peak = std::max(peak, group->gameObject()->position().x);
    if (!group->istrigger) done = scene.time() - start;
  }
  EXPECT_NEAR(peak, 0.18f, 1e-4);
  EXPECT_NEAR(done, 0.23, 0.005 + 1e-5);
  EXPECT_EQ(group->gameObject()->position(), eng::Vec3(0, 0, 0));
}

TEST_F(CubeGrounpMotion, ASplitGroupTakesItsDirectionAtItsFirstSlide) {
  Build("h\nh,3,3,3,3,3,0,0");
  eng::GameObject* old = Groups().front();
  // With column 2 gone, columns 0-1 and 3-4 no longer touch. The regrouping puts 3-4 into the
  // second group, whose direction stays zero until the drop on (0, 3).
  Remove(0, 2);
  board.ResetSetCubeGroup(old);
  ASSERT_EQ(Groups().size(), 2u);
  CubeGrounp* split = Groups()[1]->GetComponent<CubeGrounp>();
  EXPECT_NE(split->gameObject()->tag, "Right");
  EXPECT_EQ(split->movedirection, eng::Vec3(0, 0, 0));
  board.CubeDrop(0, 3);
  EXPECT_EQ(split->gameObject()->tag, "Right");
  EXPECT_EQ(split->movedirection, eng::Vec3(1, 0, 0));
  EXPECT_FALSE(split->isfirstmove);
}

TEST_F(CubeGrounpMotion, AGroupWhoseMiddleCubeDiesAtAWallSplitsWhenItsArrivalBumpEnds) {
  // The left-moving column of three has two free cells in rows 0 and 2 but only one in row 1,
  // before the fixed wall. It slides two, so the middle cube hits the wall on the way.
  Build(
      "h\n"
      "h,0,1,0,0,1\n"
      "h,0,0,5,0,1\n"
      "h,0,1,0,0,1");
  eng::GameObject* groupObj = At(0, 4)->parent();
  CubeGrounp* group = groupObj->GetComponent<CubeGrounp>();
  eng::ObjRef middle = At(1, 4);
  Tap(0, 4);
  Frames();
  ASSERT_TRUE(group->ismove);
  // The codes show the end of the slide after its first frame, with the doomed middle cube already
  // left out.
  EXPECT_EQ(Codes(), "0,1,1,0,0\n0,0,5,0,0\n0,1,1,0,0");
  while (Alive(middle)) Frames();
  EXPECT_TRUE(group->ismove) << "it died on the way";
  EXPECT_EQ(group->reshnum, 1);
  EXPECT_FALSE(board.isplayaction);
  while (group->ismove) Frames();
  EXPECT_EQ(Groups().size(), 3u) << "the two blockers' groups and this one, not split yet";
  Run(0.5f);
  EXPECT_EQ(Groups().size(), 4u);
  // The old group object keeps one cube, and the one at (2, 2) moves to the group added last.
  EXPECT_EQ(board.GetCubeGroupList(groupObj), (std::vector<int>{2}));
  EXPECT_EQ(At(2, 2)->parent(), Groups().back());
  EXPECT_EQ(board.cubenum, 4);
  EXPECT_EQ(Codes(), "0,1,1,0,0\n0,0,5,0,0\n0,1,1,0,0");
}

}  // namespace
