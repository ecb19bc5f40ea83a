// The opening drop: where every piece starts, what stays put, and the hand-over
// to the start of play.
#include <gtest/gtest.h>

#include "flow/GameData.h"
#include "support/BoardFixture.h"

namespace {

using SlidingCalDrop = BoardFixture;

// A level is built with its pieces still hidden, StartDrop moves them out to their starting
// places, and Run lets the tweens bring them home. Which pieces take part depends on their code:
// fixed walls stay where they are. The drop also closes play and opens it again after a delay, and
// its starting angles are drawn from the scene's random generator.
TEST_F(SlidingCalDrop, PiecesStartThreeTimesAsFarFromTheMiddleAndFlyHomeInASecond) {
  // 5 rows and 4 columns: the middle is at x 2, z -2.
  Build(
      "h\n"
      "h,2,0,0,0\n"
      "h,0,0,0,5\n"
      "h,0,0,11,0\n"
      "h,0,6:3,0,0\n"
      "h,0,0,0,4",
      {.show = false});
  struct Row {
    int row, col;
    eng::Vec3 start;
  };
  // The offset from the middle is tripled and the height is set to 2. The wall's home (1, -3) is
  // (-1, -1) away from (2, -2), so it starts at (2 - 3, -2 - 3) = (-1, -5).
  const Row rows[] = {
      {3, 1, {-1, 2, -5}},  // a moving wall resting at (1, 0, -3)
      {0, 0, {-4, 2, 4}},   // an arrow cube
      {2, 2, {2, 2, -2}},   // a bomb in the middle stays above it
      {4, 3, {5, 2, -8}},
  };
  eng::GameObject* fixed = At(1, 3);
  // Set to true first, so that the check below proves StartDrop itself cleared it.
  GameData::GetInstance()->gamestart = true;

  board.StartDrop();

  EXPECT_FALSE(GameData::GetInstance()->gamestart) << "no taps during the drop";
  for (const Row& r : rows) {
    eng::GameObject* p = At(r.row, r.col);
    EXPECT_EQ(p->position(), r.start) << r.row << "," << r.col;
    EXPECT_TRUE(p->activeInHierarchy()) << r.row << "," << r.col;
  }
  EXPECT_EQ(fixed->position(), eng::Vec3(3, 0, -1)) << "fixed walls stand from the start";

  Run(1.0f);
  for (const Row& r : rows) {
    eng::GameObject* p = At(r.row, r.col);
    const eng::Vec3 home{static_cast<float>(r.col), 0, static_cast<float>(-r.row)};
    EXPECT_NEAR((p->position() - home).Length(), 0, 1e-4) << r.row << "," << r.col;
    EXPECT_NEAR(eng::Angle(p->rotation(), eng::Quat::Identity()), 0, 0.1f) << r.row << "," << r.col;
  }
}

TEST_F(SlidingCalDrop, AnglesComeFromTheScenesSeed) {
  const char* level = "h\nh,1,0,3\nh,0,11,0";
  Build(level, {.show = false});
  board.StartDrop();
  const eng::Quat first = At(0, 0)->localRotation();
  EXPECT_GT(eng::Angle(first, eng::Quat::Identity()), 1.0f);
  EXPECT_GT(eng::Angle(first, At(0, 2)->localRotation()), 1.0f) << "every piece draws its own angles";


  auto dropWithSeed = [&] {
    Clear();
    Build(level, {.show = false});
    // Seeding comes after Build and directly before the drop, so nothing drawn in between can
    // shift the sequence.
    scene.random().Seed(7);
    board.StartDrop();
    return At(0, 0)->localRotation();
  };
  EXPECT_EQ(dropWithSeed(), dropWithSeed());
}

TEST_F(SlidingCalDrop, ABoardOfFixedWallsMovesNothingAndStillOpensPlay) {
  Build("h\nh,5,0\nh,0,5");
  scripts->isai = true;
  board.StartDrop();
  // Code 5 is not in the "startanim" class, so no piece gets a tween, and opening play cannot
  // depend on one finishing.
  EXPECT_EQ(scene.tweens().count(), 0u);
  EXPECT_EQ(At(0, 0)->position(), eng::Vec3(0, 0, 0));
  EXPECT_FALSE(scripts->isai) << "SetStart ends any scripted play";
  Run(1.6f);
  EXPECT_TRUE(GameData::GetInstance()->gamestart) << "play opens 1.5 s after the drop";
}

}  // namespace
